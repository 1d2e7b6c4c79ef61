#pragma once
// Who wins when a zombie attacks: by rank against a zombie, with the low ranks' exceptions
// against the highest, the copycat's drawn rank and the exploder taking its attacker's rank;
// against a bomb the attacker dies unless it is a sapper; reaching the flag takes it.

#include <cstdint>

#include "rules/Cell.h"

namespace horde::rules {

/// No drawn rank goes with the move.
inline constexpr int NO_DRAW = -1;

/// What a move comes to.
enum class MoveResult : std::uint8_t {
  /// A step onto an empty tile.
  Walked,
  /// Fights between zombies.
  AttackerWins,
  DefenderWins,
  BothDie,
  /// A sapper on a bomb: the bomb goes, the sapper takes its tile.
  Defused,
  /// Any other zombie on a bomb: both go.
  Exploded,
  /// A zombie on the opponent's flag: the match is won.
  FlagTaken,
};

/// The one word of an outcome, as the event log and the captions read it: "walked",
/// "attacker", "defender", "both", "defused", "exploded" or "flag".
const char* ResultWord(MoveResult result);

/// The outcome of an attack, with the ranks as the fight compared them.
struct Fight {
  MoveResult result = MoveResult::Walked;
  /// The attacker's rank in the fight: a copycat's drawn rank when it fought with one.
  int attackerRank = 0;
  /// The defender's rank in the fight: an exploder's is its attacker's.
  int defenderRank = 0;
  /// The attacker fought with a drawn rank (a copycat's draw).
  bool drawn = false;
};

/// The rank rule between an attacking rank `a` and a defending rank `d`, both as they fight:
/// the higher wins; a plain attacker (not fighting with a drawn rank) of rank 1 beats ranks
/// above 12, of rank 2 above 13, of rank 3 exactly 15; equal ranks both die.
MoveResult CompareRanks(int a, int d, bool attackerDrew);

/// The fight of the zombie `attacker` on the opponent's piece `defender`. A copycat
/// (RANK_OF_COPYCAT) given a `draw` of 0..15 fights with that rank and without the low ranks'
/// exceptions (against a bomb a drawn RANK_OF_SAPPER defuses); with NO_DRAW it fights as
/// itself. A defending zombie of RANK_OF_EXPLODER takes the attacker's rank, so both die.
/// `defender` must be a piece of the other side and `attacker` a zombie.
Fight Resolve(Cell attacker, Cell defender, int draw);

}  // namespace horde::rules
