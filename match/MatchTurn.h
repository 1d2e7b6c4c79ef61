#pragma once
// The side to move in the match of the current engine, as a name the game and its tests read
// and set: a window onto the match's own turn (the board's position), never a copy of it.
// Outside a match it reads LeftSide and a setting goes nowhere.

#include "core/GameSide.h"

namespace horde {

class MatchTurn {
 public:
  operator GameSide() const;
  /// Hands the turn to `side` without a move (a match's first mover, a board set up by hand).
  MatchTurn& operator=(GameSide side);
};

}  // namespace horde
