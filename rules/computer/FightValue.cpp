/*
 * Asks the rules how an attack ends and turns the result into a gain in worth or a chance of
 * winning, averaging over the drawn ranks, equally weighted, when a copycat attacks a zombie.
 */
#include "rules/computer/FightValue.h"

#include "core/GameConstants.h"
#include "rules/Combat.h"

namespace horde::computer {

namespace {

using rules::Cell;
using rules::MoveResult;

double GainOf(MoveResult result, Cell attacker, Cell defender, const PieceValues& values) {
  switch (result) {
    case MoveResult::FlagTaken:
      return PieceValues::FLAG_WORTH;
    case MoveResult::AttackerWins:
    case MoveResult::Defused:
      return values.Worth(defender);
    case MoveResult::DefenderWins:
      return -values.Worth(attacker);
    case MoveResult::BothDie:
    case MoveResult::Exploded:
      // Both pieces are lost, so trading a piece worth 3 for one worth 5 gains 2, and the reverse
      // trade gives -2.
      return values.Worth(defender) - values.Worth(attacker);
    default:
      return 0;
  }
}

bool Wins(MoveResult result) {
  return result == MoveResult::AttackerWins || result == MoveResult::Defused || result == MoveResult::FlagTaken;
}

// A copycat draws its rank only against a zombie (the single-player rule).
bool Draws(Cell attacker, Cell defender) {
  return attacker.Rank() == GameConstants::RANK_OF_COPYCAT && defender.IsZombie();
}

}  // namespace

double FightValue::Gain(Cell attacker, Cell defender, const PieceValues& values) {
  // A copycat attacking a bomb or the flag takes this path too, as it draws no rank there.
  if (!Draws(attacker, defender)) {
    return GainOf(rules::Resolve(attacker, defender, rules::NO_DRAW).result, attacker, defender, values);
  }
  double sum = 0;
  for (int draw = 0; draw < rules::RANK_LIMIT; ++draw)
    sum += GainOf(rules::Resolve(attacker, defender, draw).result, attacker, defender, values);
  return sum / rules::RANK_LIMIT;
}

double FightValue::WinChance(Cell attacker, Cell defender) {
  if (!Draws(attacker, defender)) return Wins(rules::Resolve(attacker, defender, rules::NO_DRAW).result) ? 1 : 0;
  int wins = 0;
  for (int draw = 0; draw < rules::RANK_LIMIT; ++draw) wins += Wins(rules::Resolve(attacker, defender, draw).result);
  // The cast keeps the fraction: integer division would turn every chance below 1 into 0.
  return static_cast<double>(wins) / rules::RANK_LIMIT;
}

}  // namespace horde::computer
