#pragma once
// The edit screen's "Random army": a playable army drawn afresh on each press, that spends
// nearly the whole budget and keeps the flag at the back of the home area with a bomb in
// front of it.

#include <functional>

#include "rules/Army.h"
#include "rules/PieceCatalog.h"

namespace horde::rules {

/// A draw of an integer in [low, high), as the game's one generator gives it.
using RangeDraw = std::function<int(int low, int high)>;

/// The least a random army spends of the budget.
inline constexpr int RANDOM_ARMY_MIN_SPENT = 190;

/// A random army of `catalog`'s templates for the left home area: playable by CheckArmy, with
/// a price from RANDOM_ARMY_MIN_SPENT to the budget, the flag on column 0 and a bomb on
/// column 1 of the flag's row. Every choice comes from `draw`, so a seeded generator gives
/// the same army again. An empty army when the catalog has no flag, no bomb or zombies that
/// cannot reach the spending (no such army exists).
Army RandomArmy(const PieceCatalog& catalog, const RangeDraw& draw);

}  // namespace horde::rules
