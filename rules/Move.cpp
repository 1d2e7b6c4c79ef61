/*
 * Writes a move as two squares joined by a dash and reads it back by splitting at the first dash,
 * leaving each half to ParseSquare.
 */
#include "rules/Move.h"

namespace horde::rules {

std::string ToText(Move move) { return ToText(move.from) + "-" + ToText(move.to); }

std::optional<Move> ParseMove(std::string_view text) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto from = ParseSquare(text.substr(0, dash));
  auto to = ParseSquare(text.substr(dash + 1));
  if (!from || !to) return std::nullopt;
  return Move{*from, *to};
}

}  // namespace horde::rules
