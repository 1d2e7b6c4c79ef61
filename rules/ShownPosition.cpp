#include "rules/ShownPosition.h"

namespace horde::rules {

namespace {

// Where the scene shows an event: a step at its target, the rest where they happen.
Square ShownAt(const MoveEvent& event) { return event.kind == EventKind::Step ? event.to : event.piece.at; }

bool IsOutcome(EventKind kind) {
  return kind == EventKind::Fight || kind == EventKind::Bomb || kind == EventKind::Flag;
}

}  // namespace

void ShownPosition::Reset(const Position& position) {
  shown_ = position;
  pending_.clear();
  attacker_ = Cell();
  outcome_ = MoveResult::Walked;
}

int ShownPosition::Add(const MoveEvents& events) {
  for (const MoveEvent& event : events) pending_.push_back({event, moves_, event.kind == EventKind::Reveal});
  return moves_++;
}

bool ShownPosition::IsShown(int move) const {
  for (const Entry& entry : pending_)
    if (entry.move == move && !entry.shown) return false;
  return move < moves_;
}

bool ShownPosition::Show(EventKind kind, Square at, GameSide side) {
  for (Entry& entry : pending_) {
    if (entry.shown || entry.event.kind != kind || !(ShownAt(entry.event) == at) ||
        entry.event.piece.cell.Side() != side)
      continue;
    entry.shown = true;
    while (!pending_.empty() && pending_.front().shown) {
      Advance(pending_.front().event);
      pending_.pop_front();
    }
    return true;
  }
  return false;
}

bool ShownPosition::ShowOutcome(Square at) {
  for (const Entry& entry : pending_)
    if (!entry.shown && IsOutcome(entry.event.kind) && entry.event.piece.at == at)
      return Show(entry.event.kind, at, entry.event.piece.cell.Side());
  return false;
}

int ShownPosition::DeathsToShow(GameSide side) const {
  int deaths = 0;
  for (const Entry& entry : pending_)
    deaths += !entry.shown && entry.event.kind == EventKind::Death && entry.event.piece.cell.Side() == side;
  return deaths;
}

bool ShownPosition::IsOutcomeToShow(Square at) const {
  for (const Entry& entry : pending_)
    if (!entry.shown && IsOutcome(entry.event.kind) && entry.event.piece.at == at) return true;
  return false;
}

// The same changes Play makes, one event at a time: the attacker is off the board from its
// step to the outcome, a loss is counted with the piece as it stood (not the rank it fought
// with), and the turn passes with the walk or the outcome, except after the flag.
void ShownPosition::Advance(const MoveEvent& event) {
  switch (event.kind) {
    case EventKind::Step:
      shown_.Clear(event.piece.at);
      if (event.other.cell.IsEmpty()) {
        shown_.Put(event.to, event.piece.cell.Moved());
        shown_.PassTurn();
      } else {
        attacker_ = event.piece.cell.Moved();
        attackerFrom_ = event.piece.at;
        outcome_ = MoveResult::Walked;
      }
      break;
    case EventKind::Reveal:
      if (event.piece.at == attackerFrom_ && !attacker_.IsEmpty())
        attacker_ = attacker_.Revealed();
      else
        shown_.Put(event.piece.at, shown_.At(event.piece.at).Revealed());
      break;
    case EventKind::Fight:
      attacker_ = attacker_.Revealed();
      shown_.Put(event.piece.at, shown_.At(event.piece.at).Revealed());
      outcome_ = event.result;
      shown_.PassTurn();
      break;
    case EventKind::Bomb:
      attacker_ = attacker_.Revealed();
      shown_.CountLoss(shown_.At(event.piece.at));
      if (event.result == MoveResult::Defused)
        shown_.Put(event.piece.at, attacker_);
      else
        shown_.Clear(event.piece.at);
      outcome_ = event.result;
      shown_.PassTurn();
      break;
    case EventKind::Flag:
      attacker_ = attacker_.Revealed();
      shown_.CountLoss(shown_.At(event.piece.at));
      shown_.Put(event.piece.at, attacker_);
      shown_.FlagTakenBy(attacker_.Side());
      outcome_ = event.result;
      break;
    case EventKind::Death: {
      const Square at = event.piece.at;
      if (event.piece.cell.Side() == attacker_.Side()) {
        // The attacker died: a defender that won keeps its tile.
        shown_.CountLoss(attacker_);
        break;
      }
      shown_.CountLoss(shown_.At(at));
      if (outcome_ == MoveResult::AttackerWins)
        shown_.Put(at, attacker_);
      else
        shown_.Clear(at);
      break;
    }
  }
}

}  // namespace horde::rules
