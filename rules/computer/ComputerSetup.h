#pragma once
// The computer's army, built on its home columns 8 to 11 as the board lies before any
// mirroring. Easy buys at random as the game always has; Normal builds to a plan: the flag on
// the back column behind bombs, sappers and strong zombies spread over the rows, a few cheap
// scouts in front, varied from match to match by the generator. Hard plays one of its own
// plans, army files of the game's assets, drawn and turned upside down at random.

#include <string>
#include <vector>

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
  /// One of `plans` (army files' form: columns 0 to 3, column 0 the back), drawn with
  /// `chance` and, every other time, with its rows in the opposite order; set on columns 8 to
  /// 11 with its flag under `flagName`. Plan's army when there is no plan.
  /// `army` in an army file's form set on columns 8 to 11, its back on 11, its rows turned
  /// upside down if asked, its flag under `flagName`.
  static rules::Army OnComputerColumns(rules::Army army, const rules::PieceCatalog& catalog,
                                       const std::string& flagName, bool upsideDown = false);
  static rules::Army FromPlans(const std::vector<rules::Army>& plans, const rules::PieceCatalog& catalog,
                               Chance& chance, const std::string& flagName);

  /// The first column of the computer's area and its back column.
  static constexpr int FRONT_COLUMN = 8;
  static constexpr int BACK_COLUMN = 11;
};

}  // namespace horde::computer
