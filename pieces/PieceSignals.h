#pragma once
// What the pieces tell the managers above them, as signals: a piece raises one and never
// asks who listens. The armies and the match connect their handlers when they are made
// (SoldierManager, GameManager, StrategyEditor); each engine has its own set, so two games
// in one process keep apart.

#include "core/GameSide.h"
#include "platform/core/Signal.h"

namespace horde {

class Flag;
class PlayerSoldier;
class Zombie;

struct PieceSignals {
  /// The signals of the current engine.
  static PieceSignals& Current();

  /// A zombie is about to be selected (before it marks its tiles): the previous selection
  /// goes.
  Signal<Zombie&> selecting;
  /// A zombie has been selected and marked its tiles: the revealed opponents show their side.
  Signal<Zombie&> selected;
  /// A piece has left the board (died, exploded, defused): it leaves its army's list.
  Signal<const PlayerSoldier&> leftBoard;
  /// After a piece left the board: the counters and the information bubble follow.
  Signal<> armiesChanged;
  /// A zombie has reached the opponent's flag: the capture shows, the match is over.
  Signal<Flag&> flagReached;
  /// The capture of the flag by `side` has been shown: that side wins.
  Signal<GameSide> flagCaptured;
  /// A death of a zombie of `side` has been shown: that side may have lost.
  Signal<GameSide> deathShown;
  /// A press on a piece: the editor sets `dragging` when it takes the press as the start of a
  /// drag.
  Signal<PlayerSoldier&, bool&> pressed;
  /// A dragged piece was dropped: the editor sets `placed` when it now stands on a new tile.
  Signal<PlayerSoldier&, bool&> dropped;
};

}  // namespace horde
