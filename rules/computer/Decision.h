#pragma once
// A computer level's answer on its turn: the move, or none when it has no zombie that can
// step, with what a search spent on it.

#include "rules/Move.h"

namespace horde::computer {

struct Decision {
  /// The move; meaningful only when `found`.
  rules::Move move;
  bool found = false;
  /// Playouts a search ran (0 for the levels that do not search).
  int playouts = 0;
  /// The search's time cap cut it before its budget was spent (a safety limit, to be logged).
  bool cutByTime = false;
};

}  // namespace horde::computer
