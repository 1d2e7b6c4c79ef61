/*
 * Answers which squares a zombie may step to and which piece may be selected, reading the position
 * without changing it. Reachable and LegalMoves walk the same neighbour rows with the same test of
 * the target cell, so a listed move and a step from its square agree.
 */
#include "rules/Reachable.h"

#include "rules/Neighbours.h"

namespace horde::rules {

bool Reach::Contains(Square square) const {
  for (Square s : *this)
    if (s == square) return true;
  return false;
}

Reach Reachable(const Position& position, Square square) {
  Reach reach;
  // Must come before Index(): column 12 of row 0 would give index 12, which is the cell of row 1,
  // column 0.
  if (!square.OnBoard()) return reach;
  const int index = square.Index();
  const Cell zombie = position.At(index);
  if (!zombie.IsZombie()) return reach;
  const detail::NeighbourRow& row = detail::NEIGHBOURS[index];
  for (int k = 0; k < row.count; ++k)
    if (detail::OpenFor(position.At(row.index[k]), zombie.Side())) reach.Add(Square::OfIndex(row.index[k]));
  return reach;
}

bool CanSelect(const Position& position, Square square, GameSide side) {
  if (!square.OnBoard() || position.FlagTakenBy() || position.Turn() != side) return false;
  const Cell cell = position.At(square);
  return cell.IsZombie() && cell.Side() == side;
}

void LegalMoves(const Position& position, MoveList& moves) { LegalMoves(position, position.Turn(), moves); }

void LegalMoves(const Position& position, GameSide side, MoveList& moves) {
  // Cleared ahead of the flag check, so a reused list keeps no moves from an earlier position.
  moves.Clear();
  if (position.FlagTakenBy()) return;
  for (int i = 0; i < SQUARES; ++i) {
    const Cell cell = position.At(i);
    if (!cell.IsZombie() || cell.Side() != side) continue;
    const detail::NeighbourRow& row = detail::NEIGHBOURS[i];
    for (int k = 0; k < row.count; ++k)
      if (detail::OpenFor(position.At(row.index[k]), side))
        moves.Add({Square::OfIndex(i), Square::OfIndex(row.index[k])});
  }
}

}  // namespace horde::rules
