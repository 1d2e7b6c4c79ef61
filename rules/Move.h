#pragma once
// One move: a zombie steps from one tile to a neighbouring one, walking onto an empty tile
// or attacking the opponent's piece there. Its text form "4,5-4,6" is the form of replays.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Square.h"

namespace horde::rules {

struct Move {
  Square from;
  Square to;
  friend constexpr bool operator==(Move, Move) = default;
};

/// "row,column-row,column", e.g. "4,5-4,6".
std::string ToText(Move move);
/// Reads the text form; none unless both tiles lie on the board.
std::optional<Move> ParseMove(std::string_view text);

/// The moves of one side, in a fixed buffer: never allocates. Big enough for a board full of
/// one side's zombies.
class MoveList {
 public:
  static constexpr int CAPACITY = 4 * SQUARES;

  void Clear() { count_ = 0; }
  void Add(Move move) { moves_[count_++] = move; }
  int Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  Move operator[](int i) const { return moves_[i]; }
  const Move* begin() const { return moves_.data(); }
  const Move* end() const { return moves_.data() + count_; }

 private:
  std::array<Move, CAPACITY> moves_;
  int count_ = 0;
};

}  // namespace horde::rules
