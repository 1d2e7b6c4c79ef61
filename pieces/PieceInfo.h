#pragma once
// What a piece held still during a match asks of the match: whether the information bubble is
// open, and to open it for the piece. The match's controller puts itself here while its scene
// runs; outside a match there is none, and a held piece asks nothing.

#include "platform/core/EngineValue.h"
#include "platform/core/Sequence.h"

namespace horde {

class PlayerSoldier;

class PieceInfo {
 public:
  /// How long a press must be held still before the bubble opens, in seconds of game time.
  static constexpr double HOLD_SECONDS = 0.3;

  virtual ~PieceInfo() = default;
  virtual bool IsDescriptionOpen() const = 0;
  /// The bubble of `soldier`, as a sequence the piece runs on its own object.
  virtual Sequence DisplayInfo(PlayerSoldier& soldier) = 0;

  /// The running match's bubble (one per engine), or nullptr.
  static inline EngineValue<PieceInfo*> current{nullptr};
};

}  // namespace horde
