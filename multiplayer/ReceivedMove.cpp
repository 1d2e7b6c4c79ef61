#include "multiplayer/ReceivedMove.h"

#include <algorithm>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "core/GameConstants.h"
#include "pieces/Zombie.h"

namespace horde {

namespace {

bool ReadCoordinate(const nlohmann::json& message, const char* key, int limit, int& value) {
  const auto it = message.find(key);
  if (it == message.end() || !it->is_number_integer()) return false;
  const auto number = it->get<std::int64_t>();
  if (number < 0 || number >= limit) return false;
  value = static_cast<int>(number);
  return true;
}

bool IsEnemyPiece(const SoldierManager& soldiers, const PlayerSoldier* piece) {
  const auto& enemies = soldiers.enemyList;
  return piece && std::any_of(enemies.begin(), enemies.end(), [&](const auto& entry) { return entry.Is(piece); });
}

// The copycat is known by its template's rank: its own rank changes with every draw.
bool IsCopycat(const SoldierManager& soldiers, const Zombie& zombie) {
  const PlayerSoldier* original = soldiers.FindPrototype(zombie.PieceName());
  return original && original->Rank() == GameConstants::RANK_OF_COPYCAT;
}

}  // namespace

std::optional<ReceivedMove> ReceivedMove::Read(const nlohmann::json& message, std::string& problem) {
  int oldRow = 0, oldColumn = 0, newRow = 0, newColumn = 0;
  if (!ReadCoordinate(message, "oldTileRow", GameConstants::ROWS, oldRow) ||
      !ReadCoordinate(message, "oldTileColumn", GameConstants::COLUMNS, oldColumn) ||
      !ReadCoordinate(message, "newTileRow", GameConstants::ROWS, newRow) ||
      !ReadCoordinate(message, "newTileColumn", GameConstants::COLUMNS, newColumn)) {
    problem = "a tile of the move is not a whole number on the board";
    return std::nullopt;
  }
  const TileManager* board = TileManager::Instance();
  const SoldierManager* soldiers = SoldierManager::Instance();
  Tile* from = board ? board->TileAt(oldRow, oldColumn) : nullptr;
  Tile* to = board ? board->TileAt(newRow, newColumn) : nullptr;
  if (!from || !to || !soldiers) {
    problem = "there is no board to play the move on";
    return std::nullopt;
  }
  auto* zombie = dynamic_cast<Zombie*>(from->Soldier());
  if (!zombie || zombie->IsDying() || !IsEnemyPiece(*soldiers, zombie)) {
    problem = "the move's old tile holds no live opponent zombie";
    return std::nullopt;
  }
  const std::vector<Tile*> reachable = board->GetClosestTiles(*from, *zombie);
  if (std::find(reachable.begin(), reachable.end(), to) == reachable.end()) {
    problem = "the move's zombie cannot reach its new tile";
    return std::nullopt;
  }
  ReceivedMove move{zombie, to, std::nullopt};
  const bool attack = to->Soldier() != nullptr;
  const bool copycatAttack = attack && IsCopycat(*soldiers, *zombie);
  const auto rank = message.find("RandomRank");
  if (rank != message.end()) {
    if (!rank->is_number_integer() || rank->get<std::int64_t>() < 0 || rank->get<std::int64_t>() >= RANK_DRAWS) {
      problem = "the move's drawn rank is not a whole number from 0 to 15";
      return std::nullopt;
    }
    if (!copycatAttack) {
      problem = "the move carries a drawn rank but is no copycat's attack";
      return std::nullopt;
    }
    move.randomRank = static_cast<int>(rank->get<std::int64_t>());
  } else if (copycatAttack) {
    problem = "the copycat's attack carries no drawn rank";
    return std::nullopt;
  }
  return move;
}

}  // namespace horde
