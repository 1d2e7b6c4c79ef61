/*
 * Puts an army on a position entry by entry and stops at the first fault, leaving the pieces
 * before it in place.
 */
#include "rules/ArmyPlacement.h"

namespace horde::rules {

Cell CellOf(const PieceType& type, GameSide side) { return Cell::Piece(type.kind, type.rank, side); }

std::string PlaceArmy(Position& position, const Army& army, const PieceCatalog& catalog, GameSide side, bool mirror) {
  for (const ArmyEntry& entry : army.entries) {
    const PieceType* type = catalog.Find(entry.name);
    if (!type) return ToText(entry) + ": no piece template of that name";
    // Mirroring swaps columns only: on 12 columns, 3 becomes 8 and 0 becomes 11.
    const Square square(entry.row, mirror ? COLUMNS - 1 - entry.column : entry.column);
    if (entry.row < 0 || entry.row >= ROWS || entry.column < 0 || entry.column >= COLUMNS)
      return ToText(entry) + ": the tile is off the board";
    // Pieces that stood on the position before the call count too.
    if (!position.At(square).IsEmpty()) return ToText(entry) + ": tile used twice";
    position.Put(square, CellOf(*type, side));
  }
  return "";
}

}  // namespace horde::rules
