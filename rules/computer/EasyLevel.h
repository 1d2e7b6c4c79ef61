#pragma once
// Easy: the computer as the game has always played it. Each zombie that can step is equally
// likely, then each of its reachable tiles; it looks at nothing else.

#include "rules/computer/Chance.h"
#include "rules/computer/Decision.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/Roster.h"

namespace horde::computer {

class EasyLevel {
 public:
  /// A zombie drawn among those that can step, then one of its tiles, both from `chance`.
  static Decision ChooseMove(const PlayerView& view, Chance& chance);
  /// The same rule over `roster`, as the match scene has always drawn it: a piece of the
  /// roster, each equally likely, drawn again until it is one that can step, then one of its
  /// tiles. None when no piece can step.
  static Decision ChooseMove(const Roster& roster, Chance& chance);
};

}  // namespace horde::computer
