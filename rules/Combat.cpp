/*
 * Decides the outcome of an attack from the two cells and an optional drawn rank, without touching
 * a position. Resolve settles the ranks that count, then judges by the defender's kind, leaving
 * zombie against zombie to CompareRanks.
 */
#include "rules/Combat.h"

#include "core/GameConstants.h"

namespace horde::rules {

const char* ResultWord(MoveResult result) {
  switch (result) {
    case MoveResult::Walked:
      return "walked";
    case MoveResult::AttackerWins:
      return "attacker";
    case MoveResult::DefenderWins:
      return "defender";
    case MoveResult::BothDie:
      return "both";
    case MoveResult::Defused:
      return "defused";
    case MoveResult::Exploded:
      return "exploded";
    case MoveResult::FlagTaken:
      return "flag";
  }
  return "walked";
}

MoveResult CompareRanks(int a, int d, bool attackerDrew) {
  // Past this line d >= a, so the exceptions below only turn losses into wins: 2 against 14 wins,
  // 2 against 13 loses.
  if (d < a) return MoveResult::AttackerWins;
  // The lowest ranks bring down the highest, but only as themselves: a copycat that drew a
  // low rank has no such luck.
  if (!attackerDrew && ((a == 1 && d > 12) || (a == 2 && d > 13) || (a == 3 && d == 15)))
    return MoveResult::AttackerWins;
  if (a < d) return MoveResult::DefenderWins;
  return MoveResult::BothDie;
}

Fight Resolve(Cell attacker, Cell defender, int draw) {
  Fight fight;
  // A draw is ignored for other ranks and outside 0..15.
  fight.drawn = attacker.Rank() == GameConstants::RANK_OF_COPYCAT && draw >= 0 && draw < RANK_LIMIT;
  fight.attackerRank = fight.drawn ? draw : attacker.Rank();
  fight.defenderRank = defender.Rank();
  switch (defender.Kind()) {
    case PieceKind::Flag:
      fight.result = MoveResult::FlagTaken;
      break;
    case PieceKind::Bomb:
      fight.result = fight.attackerRank == GameConstants::RANK_OF_SAPPER ? MoveResult::Defused : MoveResult::Exploded;
      break;
    case PieceKind::Zombie:
      // Copied after the draw is applied: a copycat that drew 7 meets a 7, and both die.
      if (fight.defenderRank == GameConstants::RANK_OF_EXPLODER) fight.defenderRank = fight.attackerRank;
      fight.result = CompareRanks(fight.attackerRank, fight.defenderRank, fight.drawn);
      break;
    case PieceKind::Empty:
      fight.result = MoveResult::Walked;
      break;
  }
  return fight;
}

}  // namespace horde::rules
