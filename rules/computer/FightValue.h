#pragma once
// What an attack is worth to the attacker's side when both pieces are known: the worth of
// what the opponent loses less the worth of what the attacker loses, a copycat's fight
// averaged over its drawn ranks.

#include "rules/Cell.h"
#include "rules/computer/PieceValues.h"

namespace horde::computer {

class FightValue {
 public:
  /// The expected gain of the zombie `attacker` attacking `defender` (the opponent's piece).
  static double Gain(rules::Cell attacker, rules::Cell defender, const PieceValues& values);
  /// The chance that `attacker` wins the attack on `defender` (takes its tile and lives).
  static double WinChance(rules::Cell attacker, rules::Cell defender);
};

}  // namespace horde::computer
