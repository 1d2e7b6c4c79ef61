#pragma once
// Playing a move on a position: the new position and the events of the move, in the order
// the match shows them (the step, the reveals, the fight, the bomb or the flag, the deaths).
// The scene plays the events out with their timings; the model has decided them already.

#include <array>
#include <cstdint>

#include "rules/Combat.h"
#include "rules/Move.h"
#include "rules/Position.h"

namespace horde::rules {

enum class EventKind : std::uint8_t {
  /// A zombie starts a step: `piece` at its tile before the step, `to` the target, `other`
  /// the piece it attacks (an empty cell for a walk).
  Step,
  /// A concealed piece is shown to the opponent: `piece` where it stands as the attack starts.
  Reveal,
  /// Two zombies fight: `piece` the attacker and `other` the defender, both on the attacked
  /// tile with their ranks as compared; `result` AttackerWins, DefenderWins or BothDie;
  /// `drawn` when the attacker fought with a drawn rank.
  Fight,
  /// A zombie dies: `piece` on the attacked tile with its rank at its death.
  Death,
  /// A zombie attacked a bomb: `piece` the attacker on the bomb's tile, `other` the bomb;
  /// `result` Defused or Exploded.
  Bomb,
  /// A zombie reached the opponent's flag: `piece` the attacker on the flag's tile, `other`
  /// the flag.
  Flag,
};

/// A piece as an event names it: where it is and what it is at that moment.
struct EventPiece {
  Square at;
  Cell cell;
};

struct MoveEvent {
  EventKind kind = EventKind::Step;
  EventPiece piece;
  EventPiece other;
  /// The target of a step.
  Square to;
  MoveResult result = MoveResult::Walked;
  bool drawn = false;
};

/// The events of one move, in a fixed buffer.
class MoveEvents {
 public:
  static constexpr int CAPACITY = 8;
  void Clear() { count_ = 0; }
  void Add(const MoveEvent& event) { events_[count_++] = event; }
  int Size() const { return count_; }
  const MoveEvent& operator[](int i) const { return events_[i]; }
  const MoveEvent* begin() const { return events_.data(); }
  const MoveEvent* end() const { return events_.data() + count_; }

 private:
  std::array<MoveEvent, CAPACITY> events_;
  int count_ = 0;
};

struct Applied {
  Position position;
  MoveEvents events;
  MoveResult result = MoveResult::Walked;
};

/// Plays `move` of the side to move on a copy of `position`. The move must be legal
/// (CheckMove); `draw` is the copycat's drawn rank 0..15 or NO_DRAW (see NeedsDraw).
/// After the move both pieces of an attack are revealed, the mover has moved, the dead are
/// gone, a surviving copycat is rank 11 again, and the turn has passed, except after a
/// flag is taken: then the match is over and the turn stays.
Applied Apply(const Position& position, Move move, int draw = NO_DRAW);

/// Apply in place, for searches and playouts: no copy, and the events only when `events` is
/// given (cleared first).
MoveResult Play(Position& position, Move move, int draw = NO_DRAW, MoveEvents* events = nullptr);

}  // namespace horde::rules
