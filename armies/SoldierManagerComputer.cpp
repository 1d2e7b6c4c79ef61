// The computer opponent of SoldierManager: its random army within the budget, its random
// move on each of its turns, and the replay of an online opponent's move.

#include "armies/SoldierManager.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "armies/GameChance.h"
#include "board/BoardTags.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchState.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/services/Random.h"
#include "presentation/Globals.h"
#include "rules/MoveCheck.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/Roster.h"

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
  Random::InitState(MatchState::NextSeed());
  pcLevel = ChosenLevel();
  pcThinkingSeconds = ChosenThinkingSeconds();
  if (pcLevel != computer::Level::Easy) {
    PlacePlannedArmy();
    return;
  }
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

namespace {

// The computer's pieces in its army's order with the tiles each may step to now: a zombie
// alive, not in a fight still being played out, to the tiles it may step to.
computer::Roster RosterOf(const std::vector<Ref<PlayerSoldier>>& army, const TileManager& board) {
  computer::Roster roster;
  for (const auto& entry : army) {
    computer::RosterPiece& piece = roster.emplace_back();
    auto* zombie = dynamic_cast<const Zombie*>(entry.Get());
    const Tile* tile = zombie ? zombie->CurrentTile() : nullptr;
    if (tile) piece.at = MatchPosition::SquareOf(*tile);
    if (!tile || zombie->IsDying()) continue;
    for (const Tile* step : board.GetClosestTiles(*tile, *zombie))
      piece.steps.push_back(MatchPosition::SquareOf(*step));
  }
  return roster;
}

bool AnyCanStep(const computer::Roster& roster) {
  for (const computer::RosterPiece& piece : roster)
    if (!piece.steps.empty()) return true;
  return false;
}

}  // namespace

Sequence SoldierManager::MakeRandomMove() {
  if (pcOutside) {
    co_await MakeOutsideMove();
    co_return;
  }
  if (pcLevel != computer::Level::Easy) {
    co_await MakeLevelMove();
    co_return;
  }
  co_await WaitSeconds(pcThinkingSeconds);
  MatchState* manager = MatchState::Instance();
  TileManager* board = TileManager::Instance();
  if (!manager || !board || !HasZombies(manager->PcSide())) {
    co_await NextFrame();
    co_return;
  }
  // The position says the computer can move; a zombie whose only way is a tile whose fight is
  // still being shown moves once it has been.
  computer::Roster roster = RosterOf(enemyList, *board);
  while (!AnyCanStep(roster)) {
    co_await NextFrame();
    manager = MatchState::Instance();
    board = TileManager::Instance();
    if (!manager || !board || !HasZombies(manager->PcSide())) co_return;
    roster = RosterOf(enemyList, *board);
  }
  // Easy draws from the game's generator, in the army's order, as it always has.
  const computer::ComputerPlayer player(pcLevel, Catalog());
  const computer::PlayerView view(board->Match().Position(), manager->PcSide(), computer::ArmyLimits::OfPlayer());
  GameChance chance;
  const computer::Decision decision = player.ChooseMove(view, roster, chance);
  if (decision.found) PlayPcStep(*board, decision.move);
  co_await NextFrame();
}

void SoldierManager::InitEnemyBoard(const std::vector<std::string>& enemySoldiers) {
  TileManager* board = TileManager::Instance();
  if (!board) return;
  for (const std::string& entry : enemySoldiers) {
    const auto first = entry.find(',');
    const auto second = first == std::string::npos ? first : entry.find(',', first + 1);
    if (second == std::string::npos) continue;
    const int row = std::atoi(entry.substr(0, first).c_str());
    const int column = std::atoi(entry.substr(first + 1, second - first - 1).c_str());
    const std::string name = entry.substr(second + 1);
    const PlayerSoldier* soldier =
        name == localFlagPrototypeName && enemyFlagPrototype ? enemyFlagPrototype.Get() : FindPrototype(name);
    Tile* tile = board->TileAt(row, Globals::COLUMNS - 1 - column);
    if (soldier && tile) PlaceSoldier(*tile, *soldier, true);
  }
}

const char* SoldierManager::PlayReceivedMove(rules::Move move, int draw) {
  TileManager* board = TileManager::Instance();
  if (!board) return "there is no board to play the move on";
  const MatchPosition& position = board->Match();
  if (const char* refusal = rules::CheckMove(position.Position(), move, draw, position.drawRule)) return refusal;
  Tile* from = board->TileAt(move.from.row, move.from.column);
  Tile* to = board->TileAt(move.to.row, move.to.column);
  if (!from || !to) return "the tile is off the board";
  auto* zombie = dynamic_cast<Zombie*>(from->Soldier());
  if (!zombie || zombie->IsDying()) return "no zombie on that tile";
  MakeEnemyMove(*zombie, *to, draw);
  return nullptr;
}

bool SoldierManager::IsBoardAtRest() const {
  TileManager* board = TileManager::Instance();
  return !board || board->Match().IsAtRest();
}

void SoldierManager::MakeEnemyMove(Zombie& zombie, Tile& tileToStep, int draw) {
  zombie.TilesToStep({&tileToStep});
  tileToStep.ReadyToStep(zombie, true);
  tileToStep.MakeStep(draw);
}

}  // namespace horde
