/*
 * Answers whether a match is over by looking for a taken flag or for a side without a zombie that
 * can step. WinnerAfter expects the position with the move already played, since it scans the
 * board for what is left.
 */
#include "rules/MatchEnd.h"

#include "rules/Neighbours.h"

namespace horde::rules {

bool CanStep(const Position& position, GameSide side) {
  for (int i = 0; i < SQUARES; ++i) {
    const Cell cell = position.At(i);
    if (cell.IsZombie() && cell.Side() == side && detail::HasStep(position, i, side)) return true;
  }
  return false;
}

std::optional<GameSide> FlagWinner(const Position& position) { return position.FlagTakenBy(); }

std::optional<GameSide> WinnerAfter(const Position& after, GameSide mover, MoveResult result) {
  if (result == MoveResult::FlagTaken) return mover;
  const GameSide other = Opposite(mover);
  // The deaths are asked about in the order they happen: the attacker's first.
  const bool moverLost =
      result == MoveResult::DefenderWins || result == MoveResult::BothDie || result == MoveResult::Exploded;
  // Exploded is missing here because the defending side lost a bomb, not a zombie.
  const bool otherLost = result == MoveResult::AttackerWins || result == MoveResult::BothDie;
  // If both zombies die and neither side can step, this test comes first and the mover loses.
  if (moverLost && !CanStep(after, mover)) return other;
  if (otherLost && !CanStep(after, other)) return mover;
  return std::nullopt;
}

bool IsStalled(const Position& position) { return !position.FlagTakenBy() && !CanStep(position, position.Turn()); }

}  // namespace horde::rules
