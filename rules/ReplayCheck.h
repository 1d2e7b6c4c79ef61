#pragma once
// A replay checked against the rules: the armies placed, every move legal on the position it
// was made in, every reveal, fight, bomb, flag and death one the rules call for with the
// outcome they give, and the end one the last position shows. What comes out is each line
// with the event the rules made of it and the position after every move, so a program can
// print the match or step through it without a second copy of the rules.

#include <string>
#include <vector>

#include "rules/Apply.h"
#include "rules/MoveCheck.h"
#include "rules/PieceCatalog.h"
#include "rules/Position.h"
#include "rules/Replay.h"

namespace horde::rules {

/// One line of the record with what the rules made of it.
struct CheckedLine {
  /// Index of the line in Replay::lines.
  int index = 0;
  /// Move and the outcome lines: the rules' event (a move's is its Step); Turn and End: unused.
  MoveEvent event;
  /// The template names of the event's pieces, as they stood in the armies.
  std::string name;
  std::string otherName;
  /// Moves made up to and including this line.
  int moves = 0;
};

struct CheckedReplay {
  /// Empty when the replay adds up; else "line N: why".
  std::string error;
  std::vector<CheckedLine> lines;
  /// The position at the start, then after each move: positions[k] follows the k-th move.
  std::vector<Position> positions;
  /// A match won shows the pieces still hidden from the recording player: these, in their
  /// army's order, with their names (as a Reveal would name them).
  std::vector<CheckedLine> shownAtEnd;
  /// The outcomes (reveal, fight, bomb, flag, death) the moves call for that the record does
  /// not hold, in the order the rules call for them: none when the end is one the position
  /// shows; a record cut off right after a move still owes that move's.
  std::vector<MoveEvent> due;
};

/// The draw rule a replay's match played by: single player draws on zombies only, online on
/// every copycat attack.
DrawRule DrawRuleOf(const Replay& replay);

/// Checks `replay` with the templates of `catalog` (the army names).
CheckedReplay CheckReplay(const Replay& replay, const PieceCatalog& catalog);

}  // namespace horde::rules
