#pragma once
// Putting armies on a position: each entry's template, through the catalog, on its tile for
// a side, optionally mirrored onto the other half (an army received online is placed at
// column 11 - column).

#include <string>

#include "core/GameSide.h"
#include "rules/Army.h"
#include "rules/PieceCatalog.h"
#include "rules/Position.h"

namespace horde::rules {

/// Places every entry of `army` for `side` on `position`, at (row, 11 - column) when
/// `mirror`. Stops at the first entry whose name is not in `catalog`, whose tile lies off the
/// board or is taken already, and returns its fault ("4,2,Zombie16: no piece template of
/// that name"); "" when all are placed. Pieces start concealed and unmoved.
std::string PlaceArmy(Position& position, const Army& army, const PieceCatalog& catalog, GameSide side,
                      bool mirror = false);

/// The cell of template `type` for `side`.
Cell CellOf(const PieceType& type, GameSide side);

}  // namespace horde::rules
