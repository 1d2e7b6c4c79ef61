// The computer opponent of SoldierManager: its random army within the budget, its random
// move on each of its turns, and the replay of an online opponent's move.

#include "armies/SoldierManager.h"
#include "board/BoardTags.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchRules.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/services/Random.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// Rejection sampling over `tiles`: each tile still tagged "EnemyTile" is equally likely.
Tile* DrawFreeEnemyTile(const std::vector<Tile*>& tiles) {
  for (;;) {
    Tile* tile = tiles[Random::Range(0, static_cast<int>(tiles.size()))];
    if (tile->Object().CompareTag(BoardTags::ENEMY_TILE)) return tile;
  }
}

bool HasFreeTile(const std::vector<Tile*>& tiles) {
  for (Tile* tile : tiles)
    if (tile->Object().CompareTag(BoardTags::ENEMY_TILE)) return true;
  return false;
}

}  // namespace

void SoldierManager::InitPcBoard() {
  Random::InitState(MatchRules::NextSeed());
  TileManager* board = TileManager::Instance();
  if (!board) return;
  const std::vector<Tile*> tiles = board->GetAllEnemyTiles();

  const auto& flagTiles = board->PotentialFlagTiles();
  // Guards against scene data without a free tile for the flag or the pieces, which would
  // make the draws below loop for ever.
  if (enemyFlagPrototype && HasFreeTile(flagTiles))
    PlaceSoldier(*DrawFreeEnemyTile(flagTiles), *enemyFlagPrototype, true);

  std::int32_t money = Globals::TOTAL_MONEY;
  for (int i = 0; i < Globals::MAX_BOMBS && bombPrototype && HasFreeTile(tiles); ++i) {
    PlaceSoldier(*DrawFreeEnemyTile(tiles), *bombPrototype, true);
    money -= bombPrototype->Price();
  }
  if (money < PC_MIN_MONEY_TO_BUY) return;

  do {
    if (static_cast<int>(enemyList.size()) >= PC_MAX_PIECES || !HasFreeTile(tiles)) return;
    Zombie* zombie = CreateRandomZombie(money);
    if (!zombie) return;
    PlaceSoldier(*DrawFreeEnemyTile(tiles), *zombie, true);
    money -= zombie->Price();
  } while (money >= PC_MIN_MONEY_TO_BUY);
}

Zombie* SoldierManager::CreateRandomZombie(std::int32_t money) {
  bool anyAffordable = false;
  for (const auto& zombie : zombiePrototypes) anyAffordable = anyAffordable || (zombie && zombie->Price() <= money);
  if (!anyAffordable) return nullptr;
  for (;;) {
    const auto& zombie = zombiePrototypes[Random::Range(0, static_cast<int>(zombiePrototypes.size()))];
    if (zombie && zombie->Price() <= money) return zombie.Get();
  }
}

Sequence SoldierManager::MakeRandomMove() {
  co_await WaitSeconds(PC_THINKING_SECONDS);
  MatchRules* manager = MatchRules::Instance();
  TileManager* board = TileManager::Instance();
  if (!manager || !board || !HasZombies(manager->PcSide())) {
    co_await NextFrame();
    co_return;
  }
  Zombie* zombie = nullptr;
  std::vector<Tile*> tiles;
  while (!zombie) {
    auto* candidate = dynamic_cast<Zombie*>(enemyList[Random::Range(0, static_cast<int>(enemyList.size()))].Get());
    if (!candidate || candidate->IsDying() || !candidate->CurrentTile()) continue;
    tiles = board->GetClosestTiles(*candidate->CurrentTile(), *candidate);
    if (!tiles.empty()) zombie = candidate;
  }
  zombie->TilesToStep(tiles);
  Tile* target = tiles[Random::Range(0, static_cast<int>(tiles.size()))];
  target->ReadyToStep(*zombie, true);
  target->MakeStep();
  co_await NextFrame();
}

void SoldierManager::MakeEnemyMove(Zombie& zombie, Tile& tileToStep) {
  zombie.TilesToStep({&tileToStep});
  tileToStep.ReadyToStep(zombie, true);
  tileToStep.MakeStep();
  if (MatchRules* manager = MatchRules::Instance()) manager->ChangeTurn();
}

}  // namespace horde
