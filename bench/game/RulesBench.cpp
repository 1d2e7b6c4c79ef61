// The rules engine's hot paths: the reachable tiles of a zombie, whether a full army can still
// move, and one fixed step of a board with 72 pieces (movement and contact detection).

#include <benchmark/benchmark.h>

#include <memory>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"

namespace horde {
namespace {

constexpr double FIXED_STEP = 0.02;

// Both areas full: 36 local pieces on columns 0 to 3 and 36 opponent pieces on 8 to 11.
// Columns 0 to 2 and the bombs and flag of column 3 come first in the local list, so the
// only local zombies that can step (on column 3) come last.
class FullBoard {
 public:
  FullBoard() {
    PreferenceStore::UseInMemory();
    RegisterGameComponents();
    Globals::IS_SINGLE_PLAYER = true;
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = FIXED_STEP;
    game->Backend().recordFrames = false;
    game->Sounds().recording = false;
    game->LoadScene("Rules_Scene");
    SoldierManager& army = *SoldierManager::Instance();
    TileManager& board = *TileManager::Instance();
    auto place = [&](int row, int column, const std::string& name, bool isEnemy) {
      army.PlaceSoldier(*board.TileAt(row, column), *army.FindPrototype(name), isEnemy);
    };
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 9; ++row) place(row, column, "Zombie" + std::to_string(1 + (row + column) % 15), false);
    for (int row = 0; row < 6; ++row) place(row, 3, "Bomb", false);
    place(6, 3, "BlueFlag", false);
    place(7, 3, "Zombie4", false);
    place(8, 3, "Zombie5", false);
    for (int column = 8; column < 12; ++column)
      for (int row = 0; row < 9; ++row) place(row, column, "Zombie" + std::to_string(1 + (row * column) % 15), true);
    army.HideAllSoldiers();
    game->Advance();
  }
  std::unique_ptr<HeadlessGame> game;
};

void BM_GetClosestTiles(benchmark::State& state) {
  FullBoard full;
  TileManager& board = *TileManager::Instance();
  auto* zombie = dynamic_cast<Zombie*>(board.TileAt(7, 3)->Soldier());
  for (auto _ : state) benchmark::DoNotOptimize(board.GetClosestTiles(*zombie->CurrentTile(), *zombie));
}
BENCHMARK(BM_GetClosestTiles);

void BM_HasZombiesFullArmy(benchmark::State& state) {
  FullBoard full;
  SoldierManager& army = *SoldierManager::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(army.HasZombies(GameSide::LeftSide));
}
BENCHMARK(BM_HasZombiesFullArmy);

void BM_BoardFixedStepWith72Pieces(benchmark::State& state) {
  FullBoard full;
  Engine& engine = full.game->GetEngine();
  for (auto _ : state) engine.RunFrame(FIXED_STEP);
  state.counters["pieces"] = static_cast<double>(SoldierManager::Instance()->LocalPlayerList().size() +
                                                 SoldierManager::Instance()->EnemyList().size());
}
BENCHMARK(BM_BoardFixedStepWith72Pieces);

}  // namespace
}  // namespace horde
