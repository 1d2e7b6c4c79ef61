#pragma once
// The computer's army, built on its home columns 8 to 11 as the board lies before any
// mirroring. Easy buys at random as the game always has; Normal and Hard build to a plan:
// the flag on the back column behind bombs, sappers and strong zombies spread over the
// rows, a few cheap scouts in front, varied from match to match by the generator.

#include <string>

#include "rules/Army.h"
#include "rules/PieceCatalog.h"
#include "rules/computer/Chance.h"

namespace horde::computer {

class ComputerSetup {
 public:
  /// The Easy computer's army as the match scene buys it: the flag on a random row of the
  /// back column, six bombs and then random affordable zombies on random free tiles, until
  /// less than 2 money is left or the area is full. `flagName` names the flag's template.
  static rules::Army Random(const rules::PieceCatalog& catalog, Chance& chance, const std::string& flagName);
  /// The planned army of Normal and Hard; it always passes the army check of a player's
  /// army on RightSide (sapper limit included) and is playable.
  static rules::Army Plan(const rules::PieceCatalog& catalog, Chance& chance, const std::string& flagName);

  /// The first column of the computer's area and its back column.
  static constexpr int FRONT_COLUMN = 8;
  static constexpr int BACK_COLUMN = 11;
};

}  // namespace horde::computer
