#pragma once
// What a player knows about how the opponent's army was made: the rules every army keeps,
// and how the Easy computer buys its own (all six bombs, no sapper limit, the flag on its
// back column). The levels reason about concealed pieces within these limits.

#include "core/GameConstants.h"

namespace horde::computer {

struct ArmyLimits {
  int maxBombs = GameConstants::MAX_BOMBS;
  /// Bombs the army is known to hold at least (the Easy computer always buys six).
  int minBombs = 0;
  /// Sappers the army holds at most; negative for no limit.
  int maxSappers = GameConstants::MAX_SAPPERS;
  int budget = GameConstants::TOTAL_MONEY;
  /// The flag stands on the army's back column (the Easy computer's flag always does).
  bool flagOnBackColumn = false;

  /// A player's army: one flag, at most six bombs and three sappers, within the budget.
  static constexpr ArmyLimits OfPlayer() { return {}; }
  /// The Easy computer's army: the flag on the back column, six bombs, any zombies it can
  /// afford, within the budget.
  static constexpr ArmyLimits OfEasyComputer() {
    return {GameConstants::MAX_BOMBS, GameConstants::MAX_BOMBS, -1, GameConstants::TOTAL_MONEY, true};
  }
};

}  // namespace horde::computer
