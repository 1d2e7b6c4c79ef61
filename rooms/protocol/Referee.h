// The blind referee's last word on a fair match: once both sides have opened their seeds and
// armies it recomputes every commitment, salt and draw, checks both armies with a player's
// limits and replays the whole record with full information through the rules model. The
// verdict is the end as played, or the first cheat found, naming the side and the rule.
#pragma once

#include "rooms/protocol/FairRecord.h"
#include "rules/PieceCatalog.h"

namespace horde::rooms {

class Referee {
 public:
  /// What ended play before the seeds were opened: the reason and the side it goes against
  /// (the resigner, the side whose clock ran out, the side that said it cannot move).
  struct Trigger {
    FairEnd end = FairEnd::Resigned;
    int side = LEFT;
  };

  /// Judges a record whose both sides have opened (seed and pieces). Armies are checked
  /// first (LeftSide before RightSide), then the moves in order; the first end the rules
  /// find in the replay is the end as played, and moves after it do not count.
  static FairVerdict Judge(const FairRecord& record, const rules::PieceCatalog& catalog, Trigger trigger);
};

}  // namespace horde::rooms
