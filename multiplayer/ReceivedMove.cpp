/*
 * Turns an untrusted JSON message into a ReceivedMove or a fault text. Read takes the four
 * coordinates through ReadCoordinate, stopping at the first bad one, then the optional drawn rank;
 * a move is built only after every check has passed.
 */
#include "multiplayer/ReceivedMove.h"

#include "core/GameConstants.h"

namespace horde {

namespace {

// Leaves `value` untouched on failure. A fraction such as 3.0 is refused, and the range is tested
// in 64 bits before narrowing, so 4294967296 fails instead of becoming 0.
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
  int draw = rules::NO_DRAW;
  // A missing rank keeps NO_DRAW, but one that is present and malformed, even null, rejects the
  // whole move.
  if (const auto rank = message.find("RandomRank"); rank != message.end()) {
    if (!rank->is_number_integer() || rank->get<std::int64_t>() < 0 || rank->get<std::int64_t>() >= rules::RANK_LIMIT) {
      problem = "the move's drawn rank is not a whole number from 0 to 15";
      return std::nullopt;
    }
    draw = static_cast<int>(rank->get<std::int64_t>());
  }
  return ReceivedMove{{rules::Square(oldRow, oldColumn), rules::Square(newRow, newColumn)}, draw};
}

}  // namespace horde
