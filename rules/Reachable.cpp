/*
 * Answers movement questions from a Position without changing it: a table row per square gives the
 * neighbouring tiles, and detail::OpenFor keeps those a side may enter. Reachable and LegalMoves
 * share that filter, but only LegalMoves gives nothing once a flag is taken. Pauses, turns and
 * waiting are left to SelectionRefusal.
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
  // An off-board square has to be turned away before its index is used to look into the position
  // and the neighbour table.
  if (!square.OnBoard()) return reach;
  const int index = square.Index();
  const Cell zombie = position.At(index);
  if (!zombie.IsZombie()) return reach;
  const detail::NeighbourRow& row = detail::NEIGHBOURS[index];
  for (int k = 0; k < row.count; ++k)
    if (detail::OpenFor(position.At(row.index[k]), zombie.Side())) reach.Add(Square::OfIndex(row.index[k]));
  return reach;
}

const char* SelectionRefusal(const Position& position, Square square, const Selector& who) {
  if (who.paused) return "the match is paused";
  if (position.FlagTakenBy()) return "the match is over";
  if (who.computerThinking) return "the computer is thinking";
  // An off-board square is not looked up in the position; a default Cell stands in for it.
  const Cell cell = square.OnBoard() ? position.At(square) : Cell();
  if (!cell.IsZombie()) return "no zombie on that tile";
  if (cell.Side() != who.side) return "the zombie is the opponent's";
  if (position.Turn() != who.side || who.waitingForOpponent) return "not this side's turn";
  return nullptr;
}

void LegalMoves(const Position& position, MoveList& moves) { LegalMoves(position, position.Turn(), moves); }

void LegalMoves(const Position& position, GameSide side, MoveList& moves) {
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
