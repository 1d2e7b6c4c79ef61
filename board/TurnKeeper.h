#pragma once
// What ends a turn once a step has been decided: the match implements it (GameManager), so
// the board can end the turn without knowing the match. Every move ends its turn through
// here, whoever made it: the local player's press, the computer, or a move received online.

#include "core/GameSide.h"
#include "rules/Combat.h"

namespace horde {

class Tile;

class TurnKeeper {
 public:
  virtual ~TurnKeeper() = default;
  /// The side whose turn it is in the match: the turn of the position while a match runs.
  virtual GameSide CurrentTurn() const = 0;
  /// True when the turn ends before the step is played on this device (a local move online
  /// is sent first); false when it ends once the step has started.
  virtual bool EndsTurnBeforeStep(GameSide mover) const = 0;
  /// Ends the turn of `mover`, whose zombie steps from `from` to `to` with `result`.
  virtual void EndTurn(GameSide mover, Tile& from, Tile& to, rules::MoveResult result) = 0;
};

}  // namespace horde
