#pragma once
// A side's pieces in the order its army keeps them, each with the tiles it may step to now:
// what the match scene knows beyond the position (a tile whose fight is still being shown is
// not open yet, a dying zombie steps nowhere). Easy draws the scene's move from it.

#include <vector>

#include "rules/Square.h"

namespace horde::computer {

struct RosterPiece {
  rules::Square at;
  /// None for a bomb, the flag, or a zombie that cannot step now.
  std::vector<rules::Square> steps;
};

using Roster = std::vector<RosterPiece>;

}  // namespace horde::computer
