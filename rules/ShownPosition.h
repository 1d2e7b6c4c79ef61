#pragma once
// The board as the players have seen it so far. The match decides a move at once and hands
// its events here; the scene plays them out with their animations, each in its own time, and
// says when it has shown one. The shown position advances over the events shown in order, so
// once every event is shown it is the match's own position, tile by tile; an event decided
// late (a fight whose ranks arrive after the step) is simply added later and shown the same
// way.

#include <deque>

#include "core/GameSide.h"
#include "rules/Apply.h"
#include "rules/Position.h"

namespace horde::rules {

class ShownPosition {
 public:
  /// Shows `position` as it is, with nothing left to show.
  void Reset(const Position& position);
  /// Puts `cell` on `square` outside play, as the match does (a board set up by hand).
  void Put(Square square, Cell cell) { shown_.Put(square, cell); }
  /// Hands the turn to `side` without a move, as the match does.
  void Turn(GameSide side) { shown_.Turn(side); }
  /// The events of a move the match has decided, to be shown in their order; returns the
  /// move's number among those added (IsShown).
  int Add(const MoveEvents& events);
  /// Every event of the move numbered `move` has been shown (events of earlier moves may
  /// still be playing).
  bool IsShown(int move) const;

  /// The scene has shown the first unshown event of `kind` of the piece of `side` at `at`
  /// (a step by its target, the other events where they happen). False when there is none.
  /// A reveal shows with its step and is never asked for.
  bool Show(EventKind kind, Square at, GameSide side);
  /// The scene has shown the outcome (fight, bomb or flag) of the attack on `at`.
  bool ShowOutcome(Square at);

  const Position& Current() const { return shown_; }
  /// Every decided event has been shown.
  bool AllShown() const { return pending_.empty(); }
  /// Deaths of zombies of `side` decided and not shown to their end yet.
  int DeathsToShow(GameSide side) const;
  /// The outcome of an attack on `at` has been decided and not shown yet.
  bool IsOutcomeToShow(Square at) const;

 private:
  struct Entry {
    MoveEvent event;
    int move = 0;
    bool shown = false;
  };
  void Advance(const MoveEvent& event);

  Position shown_;
  std::deque<Entry> pending_;
  int moves_ = 0;
  // The attack being shown: the attacker as it left its tile, and the outcome once shown.
  Cell attacker_;
  Square attackerFrom_;
  MoveResult outcome_ = MoveResult::Walked;
};

}  // namespace horde::rules
