#include "rules/Apply.h"

#include <cassert>

namespace horde::rules {

namespace {

// Events are written only when someone listens; a playout passes none.
void Report(MoveEvents* events, const MoveEvent& event) {
  if (events) events->Add(event);
}

MoveEvent Event(EventKind kind, Square at, Cell cell) {
  MoveEvent event;
  event.kind = kind;
  event.piece = {at, cell};
  return event;
}

// The outcome of an attack: the attacker as it fought, the piece it met on `at`, and what
// came of it.
void ReportOutcome(MoveEvents* events, EventKind kind, Square at, Cell fighting, Cell met, const Fight& fight) {
  if (!events) return;
  MoveEvent event = Event(kind, at, fighting);
  event.other = {at, met};
  event.result = fight.result;
  event.drawn = fight.drawn;
  events->Add(event);
}

}  // namespace

MoveResult Play(Position& position, Move move, int draw, MoveEvents* events) {
  if (events) events->Clear();
  assert(move.from.OnBoard() && move.to.OnBoard() && position.At(move.from).IsZombie());
  const Cell mover = position.At(move.from);
  const Cell target = position.At(move.to);
  const Cell moved = mover.Moved();

  MoveEvent step = Event(EventKind::Step, move.from, mover);
  step.to = move.to;
  step.other = {move.to, target};
  Report(events, step);

  if (target.IsEmpty()) {
    position.Clear(move.from);
    position.Put(move.to, moved);
    position.PassTurn();
    return MoveResult::Walked;
  }

  // A fight is fought in the open.
  if (!mover.IsRevealed()) Report(events, Event(EventKind::Reveal, move.from, mover));
  if (!target.IsRevealed()) Report(events, Event(EventKind::Reveal, move.to, target));
  const Cell attacker = moved.Revealed();
  const Cell defender = target.Revealed();
  const Fight fight = Resolve(attacker, defender, draw);
  // A copycat that lives on is itself again; one that dies, dies with the rank it drew.
  const Cell fighting = attacker.WithRank(fight.attackerRank);
  const Cell survivor = attacker;
  position.Clear(move.from);

  switch (fight.result) {
    case MoveResult::FlagTaken: {
      ReportOutcome(events, EventKind::Flag, move.to, fighting, defender, fight);
      position.CountLoss(target);
      position.Put(move.to, survivor);
      position.FlagTakenBy(attacker.Side());
      // The match is over: the turn stays with the side that took the flag.
      return fight.result;
    }
    case MoveResult::Defused:
    case MoveResult::Exploded: {
      ReportOutcome(events, EventKind::Bomb, move.to, fighting, defender, fight);
      position.CountLoss(target);
      if (fight.result == MoveResult::Defused) {
        position.Put(move.to, survivor);
      } else {
        Report(events, Event(EventKind::Death, move.to, fighting));
        position.CountLoss(mover);
        position.Clear(move.to);
      }
      break;
    }
    default: {
      const Cell defending = defender.WithRank(fight.defenderRank);
      ReportOutcome(events, EventKind::Fight, move.to, fighting, defending, fight);
      if (fight.result == MoveResult::AttackerWins) {
        Report(events, Event(EventKind::Death, move.to, defending));
        position.CountLoss(target);
        position.Put(move.to, survivor);
      } else if (fight.result == MoveResult::DefenderWins) {
        Report(events, Event(EventKind::Death, move.to, fighting));
        position.CountLoss(mover);
        position.Put(move.to, defender);
      } else {
        Report(events, Event(EventKind::Death, move.to, fighting));
        Report(events, Event(EventKind::Death, move.to, defending));
        position.CountLoss(mover);
        position.CountLoss(target);
        position.Clear(move.to);
      }
    }
  }
  position.PassTurn();
  return fight.result;
}

Applied Apply(const Position& position, Move move, int draw) {
  Applied applied;
  applied.position = position;
  applied.result = Play(applied.position, move, draw, &applied.events);
  return applied;
}

}  // namespace horde::rules
