#pragma once
// An immovable piece; the side whose zombie reaches the opponent's flag wins. It shows the
// blue or the red flag after the side it plays.

#include <memory>

#include "pieces/PlayerSoldier.h"

namespace horde {

class Flag : public ComponentOf<Flag, PlayerSoldier> {
 public:
  /// The flag's animation sets for LeftSide and RightSide (scene set-up).
  std::shared_ptr<const AnimationSet> blueFlagAnimator;
  std::shared_ptr<const AnimationSet> redFlagAnimator;

  void SoldierPlacedInEditMode(bool isSoundActivated) override;
  void MakeNoise() override;
  /// Always with a side change; then shows the flag of the new side.
  void FlipSide(bool isChangeSide) override;
};

}  // namespace horde
