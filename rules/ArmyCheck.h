#pragma once
// The one check of an army, used by the shop and the editor, the saved strategy, horde-sim's
// army file and every army received online. It answers two questions apart: is the army
// valid (every limit kept) and is it playable (valid, with the flag and enough pieces).

#include <string>

#include "core/GameSide.h"
#include "rules/Army.h"
#include "rules/PieceCatalog.h"

namespace horde::rules {

/// What an army is held to.
struct ArmyRules {
  /// The side whose four home columns the pieces must stand on: LeftSide columns 0..3,
  /// RightSide columns 8..11. Armies are judged as they were placed: the editor's, the saved
  /// strategy, an army file and an army received online all stand on columns 0..3, whatever
  /// side they will play; the computer's is bought on 8..11.
  GameSide home = GameSide::LeftSide;
  /// False for the computer's own army, which buys any affordable zombie.
  bool sapperLimit = true;
};

struct ArmyVerdict {
  /// Within the budget, at most one flag, six bombs, three sappers and 36 pieces, every piece
  /// on a home column of the board, no tile twice, every name a template.
  bool valid = false;
  /// Valid, with the flag and at least 20 pieces besides it.
  bool playable = false;
  /// Why the army is not playable, "" when it is. A fault of validity names the first faulty
  /// entry: "3,2,Zombie7: tile used twice".
  std::string fault;
  /// The index of the first faulty entry; -1 when the army is valid.
  int faultyEntry = -1;
  /// The price of the whole army (of the entries whose names are known).
  int price = 0;
};

/// Checks `army` against the templates of `catalog` and the limits of the game
/// (GameConstants: TOTAL_MONEY, MAX_BOMBS, MAX_SAPPERS, MAX_SOLDIERS_FOR_PLAYER + 1 pieces,
/// MIN_SOLDIERS_ALLOWED). Entries are judged in list order; the first entry that breaks a
/// rule is the faulty one.
ArmyVerdict CheckArmy(const Army& army, const PieceCatalog& catalog, ArmyRules rules = {});

/// The check of a scenario board: the pieces of both sides may stand anywhere on the board
/// in any number; every name must be a template and no tile may be used twice (also not
/// across the two lists). "" when the board is good, else the first fault, naming the side
/// and the entry: "RightSide 0,0,Zombie3: tile used twice".
std::string CheckBoard(const Army& left, const Army& right, const PieceCatalog& catalog);

}  // namespace horde::rules
