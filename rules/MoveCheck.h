#pragma once
// Whether a move may be played on a position, and whether it fights with a copycat's drawn
// rank. The check a received move passes before it touches the board.

#include "rules/Move.h"
#include "rules/Position.h"

namespace horde::rules {

/// When a copycat draws its rank for an attack.
enum class DrawRule {
  /// Single player: the copycat draws as it fights a zombie; on a bomb or the flag it
  /// attacks as itself.
  OnZombie,
  /// Online: the mover's device draws for every attack of a copycat and the rank travels
  /// with the move ("RandomRank"), so a drawn sapper's rank defuses a bomb.
  OnAnyAttack,
};

/// True when `move` is an attack of a copycat that fights with a drawn rank under `rule`:
/// the caller draws it from 0 up to RANK_LIMIT and passes it to Apply.
bool NeedsDraw(const Position& position, Move move, DrawRule rule);

/// Why `move` with `draw` may not be played on `position`, or null when it may: the tiles
/// lie on the board, the mover is a zombie of the side to move, the target is reachable,
/// no flag has been taken, and a draw of 0..15 goes with the move exactly when NeedsDraw
/// says so (NO_DRAW otherwise). The reasons are fixed texts, e.g. "no zombie on that tile",
/// "not this side's turn", "the tile cannot be reached".
const char* CheckMove(const Position& position, Move move, int draw, DrawRule rule);

inline bool IsLegal(const Position& position, Move move, int draw, DrawRule rule) {
  return CheckMove(position, move, draw, rule) == nullptr;
}

}  // namespace horde::rules
