/*
 * Builds a playable move out of a JSON message in stages, leaving at the first failure with a
 * reason in the caller's string. The plain number checks come first, because the board lookup and
 * the rules need coordinates already known to be in range. The tiles, the rules' verdict and the
 * piece on the source tile follow, and only then is a result made.
 */
#include "multiplayer/ReceivedMove.h"

#include "board/MatchPosition.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "core/GameConstants.h"
#include "pieces/Zombie.h"
#include "rules/MoveCheck.h"

namespace horde {

namespace {

// Writes the value only on success. The range is tested in 64 bits before narrowing, so 4294967296
// is refused instead of wrapping to 0; a fraction such as 3.0 is refused by its JSON type.
bool ReadCoordinate(const nlohmann::json& message, const char* key, int limit, int& value) {
  const auto it = message.find(key);
  if (it == message.end() || !it->is_number_integer()) return false;
  const auto number = it->get<std::int64_t>();
  if (number < 0 || number >= limit) return false;
  value = static_cast<int>(number);
  return true;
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
  // NO_DRAW stands for an absent rank, which is allowed here; CheckMove decides whether this move
  // needs one. A key present with null is refused.
  int draw = rules::NO_DRAW;
  if (const auto rank = message.find("RandomRank"); rank != message.end()) {
    if (!rank->is_number_integer() || rank->get<std::int64_t>() < 0 || rank->get<std::int64_t>() >= RANK_DRAWS) {
      problem = "the move's drawn rank is not a whole number from 0 to 15";
      return std::nullopt;
    }
    draw = static_cast<int>(rank->get<std::int64_t>());
  }
  const TileManager* board = TileManager::Instance();
  Tile* from = board ? board->TileAt(oldRow, oldColumn) : nullptr;
  Tile* to = board ? board->TileAt(newRow, newColumn) : nullptr;
  if (!from || !to) {
    problem = "there is no board to play the move on";
    return std::nullopt;
  }
  // The rules decide on the match's position, as they decided the sender's own move.
  const rules::Move move{rules::Square(oldRow, oldColumn), rules::Square(newRow, newColumn)};
  if (const char* why = rules::CheckMove(board->Rules().Position(), move, draw, rules::DrawRule::OnAnyAttack)) {
    problem = why;
    return std::nullopt;
  }
  // The cast gives null for an empty tile or another kind of piece, and a zombie may still stand
  // on its tile while dying.
  auto* zombie = dynamic_cast<Zombie*>(from->Soldier());
  if (!zombie || zombie->IsDying()) {
    problem = "no zombie on that tile";
    return std::nullopt;
  }
  ReceivedMove received{zombie, to, std::nullopt};
  if (draw != rules::NO_DRAW) received.randomRank = draw;
  return received;
}

}  // namespace horde
