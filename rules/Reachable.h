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

/// Whether the player of `side` may select the piece on `square`: an own zombie, on that
/// side's turn, while no flag has been taken. A zombie with nowhere to go may still be
/// selected. The scene adds its own conditions of the moment (a pause, the computer
/// thinking, a fight still undecided).
bool CanSelect(const Position& position, Square square, GameSide side);

/// Every move of the side to move, zombie by zombie in board order (row by row), each
/// zombie's targets in the order of Reachable. Empty once a flag has been taken.
void LegalMoves(const Position& position, MoveList& moves);
/// The same for `side`, whoever is to move.
void LegalMoves(const Position& position, GameSide side, MoveList& moves);

}  // namespace horde::rules
