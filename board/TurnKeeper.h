#pragma once
// What ends a turn once a step has been decided: the match implements it (GameManager), so
// the board can end the turn without knowing the match. Every move ends its turn through
// here, whoever made it: the local player's press, the computer, or a move received online.
// It also says who is at this board to select a zombie now.

#include "core/GameSide.h"
#include "rules/Combat.h"
#include "rules/Reachable.h"

namespace horde {

class Tile;

class TurnKeeper {
 public:
  virtual ~TurnKeeper() = default;
  /// True when the turn ends before the step is played on this device (a local move online
  /// is sent first); false when it ends once the step has started.
  virtual bool EndsTurnBeforeStep(GameSide mover) const = 0;
  /// Ends the turn of `mover`, whose zombie steps from `from` to `to` with `result`; the
  /// position has passed the turn already (or kept it, a flag taken).
  virtual void EndTurn(GameSide mover, Tile& from, Tile& to, rules::MoveResult result) = 0;
  /// True when the attack of `mover` from `from` onto `to` is taken away to be played later:
  /// its outcome waits for ranks this device does not know yet (a fair online match, whose
  /// fights are played once both sides have opened their pieces). Nothing is played then.
  virtual bool HoldsAttack(GameSide mover, Tile& from, Tile& to) = 0;
  /// The player who would select a zombie by a press now: the side they play and what holds
  /// them back (pause, the computer thinking, an online turn not theirs yet).
  virtual rules::Selector WhoSelects() const = 0;
};

}  // namespace horde
