#pragma once
// Easy: the computer as the game has always played it. Each zombie that can step is equally
// likely, then each of its reachable tiles; it looks at nothing else.

#include "rules/computer/Chance.h"
#include "rules/computer/Decision.h"
#include "rules/computer/PlayerView.h"

namespace horde::computer {

class EasyLevel {
 public:
  /// A zombie drawn among those that can step, then one of its tiles, both from `chance`.
  static Decision Decide(const PlayerView& view, Chance& chance);
};

}  // namespace horde::computer
