/*
 * Turns squares into "row,column" text and back.
 */
#include "rules/Square.h"

#include "rules/TextNumbers.h"

namespace horde::rules {

std::string ToText(Square square) { return std::to_string(square.row) + "," + std::to_string(square.column); }

std::optional<Square> ParseSquare(std::string_view text) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  int row = 0, column = 0;
  // Two digits at most keep both numbers below 100, within the int8_t of Square; "4,12" passes
  // here and is refused by OnBoard.
  if (!detail::ReadSmallNumber(text.substr(0, comma), row) || !detail::ReadSmallNumber(text.substr(comma + 1), column))
    return std::nullopt;
  const Square square(row, column);
  if (!square.OnBoard()) return std::nullopt;
  return square;
}

}  // namespace horde::rules
