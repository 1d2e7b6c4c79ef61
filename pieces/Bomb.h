#pragma once
// An immovable piece that destroys a zombie attacking it, unless the attacker is a sapper,
// which defuses it.

#include "pieces/PlayerSoldier.h"
#include "platform/core/Sequence.h"

namespace horde {

class Bomb : public ComponentOf<Bomb, PlayerSoldier> {
 public:
  /// Seconds the explosion plays before the bomb vanishes.
  static constexpr double EXPLOSION_SECONDS = 1.5;

  void SoldierPlacedInEditMode(bool isSoundActivated) override;
  void MakeNoise() override;

  /// The bomb's end: explodes (true) or is defused (false), then leaves the board.
  Sequence Explode(bool isExplode);
};

}  // namespace horde
