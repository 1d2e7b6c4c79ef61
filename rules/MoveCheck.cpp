/*
 * Decides whether a move may be played and whether it must carry a drawn rank. CheckMove goes from
 * the board's edges to the pieces and then the reach, stops at the first reason found, and leaves
 * the question of the draw to NeedsDraw.
 */
#include "rules/MoveCheck.h"

#include "core/GameConstants.h"
#include "rules/Combat.h"
#include "rules/Reachable.h"

namespace horde::rules {

bool NeedsDraw(const Position& position, Move move, DrawRule rule) {
  // Comes first because At indexes the cell array with the square unchecked.
  if (!move.from.OnBoard() || !move.to.OnBoard()) return false;
  const Cell mover = position.At(move.from);
  const Cell target = position.At(move.to);
  if (!mover.IsZombie() || mover.Rank() != GameConstants::RANK_OF_COPYCAT) return false;
  if (target.IsEmpty() || target.Side() == mover.Side()) return false;
  // With a bomb as target, OnAnyAttack gives true and OnZombie false.
  return rule == DrawRule::OnAnyAttack || target.IsZombie();
}

const char* CheckMove(const Position& position, Move move, int draw, DrawRule rule) {
  if (!move.from.OnBoard() || !move.to.OnBoard()) return "the tile is off the board";
  if (position.FlagTakenBy()) return "the match is over";
  const Cell mover = position.At(move.from);
  if (!mover.IsZombie()) return "no zombie on that tile";
  if (mover.Side() != position.Turn()) return "not this side's turn";
  if (!Reachable(position, move.from).Contains(move.to)) return "the tile cannot be reached";
  const bool needsDraw = NeedsDraw(position, move, rule);
  if (!needsDraw && draw != NO_DRAW) return "a drawn rank goes only with a copycat's attack";
  if (needsDraw && draw == NO_DRAW) return "a copycat's attack needs a drawn rank";
  if (needsDraw && (draw < 0 || draw >= RANK_LIMIT)) return "a drawn rank is 0 to 15";
  return nullptr;
}

}  // namespace horde::rules
