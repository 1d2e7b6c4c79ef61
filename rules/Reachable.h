#pragma once
// Where a zombie may step, and which zombie a player may select: the questions a press, the
// computer and a received move all ask of the position before anything moves.

#include <array>

#include "core/GameSide.h"
#include "rules/Move.h"
#include "rules/Position.h"
#include "rules/Square.h"

namespace horde::rules {

/// Up to four tiles, in a fixed buffer.
class Reach {
 public:
  void Add(Square square) { squares_[count_++] = square; }
  int Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  bool Contains(Square square) const;
  Square operator[](int i) const { return squares_[i]; }
  const Square* begin() const { return squares_.data(); }
  const Square* end() const { return squares_.data() + count_; }

 private:
  std::array<Square, 4> squares_;
  int count_ = 0;
};

/// The tiles the zombie on `square` may step to: its neighbours in the order previous row,
/// next column, next row, previous column, leaving out those off the board and those that
/// hold a piece of its own side. Nothing when `square` holds no zombie (bombs and flags never
/// move). Whose turn it is does not matter.
Reach Reachable(const Position& position, Square square);

/// The player asking to select, as the match stands at that moment: the side they play and
/// what holds them back (a pause, the computer thinking over its move, an online turn the
/// room service has not handed to them yet).
struct Selector {
  GameSide side = GameSide::LeftSide;
  bool paused = false;
  bool computerThinking = false;
  bool waitingForOpponent = false;
};

/// Why the player `who` may not select the piece on `square` now, or null when they may: the
/// game's one rule of selection. In this order: "the match is paused", "the match is over" (a
/// flag taken), "the computer is thinking", "no zombie on that tile", "the zombie is the
/// opponent's", "not this side's turn". A zombie with nowhere to go may still be selected.
const char* SelectionRefusal(const Position& position, Square square, const Selector& who);

/// Whether the player of `side`, held back by nothing, may select the piece on `square`.
inline bool CanSelect(const Position& position, Square square, GameSide side) {
  return SelectionRefusal(position, square, Selector{side}) == nullptr;
}

/// Every move of the side to move, zombie by zombie in board order (row by row), each
/// zombie's targets in the order of Reachable. Empty once a flag has been taken.
void LegalMoves(const Position& position, MoveList& moves);
/// The same for `side`, whoever is to move.
void LegalMoves(const Position& position, GameSide side, MoveList& moves);

}  // namespace horde::rules
