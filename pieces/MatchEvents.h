#pragma once
// What happened in a match, as the rules see it: a step, a fight with both ranks, a death, a
// bomb going off or being defused, a flag reached, a piece revealed, a turn change, the end.
// The scene reports each event here once, at the moment it shows it (the position has
// decided it already); horde-sim's logs, replays and tests listen. With no listener an event costs one test of an empty
// list.

#include <functional>
#include <string>
#include <vector>

#include "core/GameSide.h"
#include "rules/Combat.h"

namespace horde {

enum class MatchEventKind {
  /// A zombie starts a step: `to` is empty (walk) or holds `other` (attack).
  Step,
  /// Two zombies fight: ranks as compared (after a copycat's draw and an exploder's change);
  /// `result` is "attacker", "defender" or "both".
  Fight,
  /// A zombie starts to die.
  Death,
  /// A bomb was attacked: `result` is "exploded" or "defused".
  Bomb,
  /// A zombie reached the opponent's flag.
  Flag,
  /// A concealed piece was revealed.
  Reveal,
  /// The turn went to `side` (reported by the match).
  Turn,
  /// The match ended with `side` the winner (reported by the match); `how` says how.
  Win,
};

/// One piece as an event names it.
struct ShownPiece {
  /// The piece name (its template's object name); empty when the event has no such piece.
  std::string name;
  GameSide side = GameSide::LeftSide;
  int rank = 0;
  int row = -1;
  int column = -1;
};

struct MatchEvent {
  MatchEventKind kind = MatchEventKind::Step;
  /// Game time of the event in seconds.
  double time = 0;
  /// The acting piece: the stepping zombie, the attacker, the dying zombie, the revealed piece.
  ShownPiece piece;
  /// The other piece: the defender of a fight, the bomb, the flag.
  ShownPiece other;
  /// Destination of a step.
  int toRow = -1;
  int toColumn = -1;
  /// The side of a turn change or of the winner.
  GameSide side = GameSide::LeftSide;
  /// The outcome of a fight or of an attack on a bomb, as the position decided it.
  rules::MoveResult result = rules::MoveResult::Walked;
  /// How the match ended ("flag", "no movable zombie" or the message); empty but for Win.
  std::string how;
};

class MatchEvents {
 public:
  using Listener = std::function<void(const MatchEvent&)>;

  /// Adds a listener; the number returned removes it again.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  /// Hands the event to every listener, in the order they were added.
  static void Report(const MatchEvent& event);
  /// Reports an event of `kind` at game time `time`: `fill` writes what the event carries
  /// and runs only when someone listens, so an event nobody hears costs one test.
  template <class Fill>
  static void Report(MatchEventKind kind, double time, Fill&& fill) {
    if (!HasListeners()) return;
    MatchEvent event;
    event.kind = kind;
    event.time = time;
    fill(event);
    Report(event);
  }
  static bool HasListeners();

  /// The event as one JSON object on one line, e.g.
  /// {"event":"fight","time":12.5,"attacker":{...},"defender":{...},"result":"attacker"}.
  static std::string ToJson(const MatchEvent& event);
  /// "step", "fight", "death", "bomb", "flag", "reveal", "turn" or "win".
  static const char* KindName(MatchEventKind kind);
  static const char* SideName(GameSide side);

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  static std::vector<Entry>& Listeners();
};

/// Listens to the match events of the current engine while it lives (tests, horde-sim): make
/// it once the engine exists.
class MatchEventRecorder {
 public:
  MatchEventRecorder();
  ~MatchEventRecorder();
  MatchEventRecorder(const MatchEventRecorder&) = delete;
  MatchEventRecorder& operator=(const MatchEventRecorder&) = delete;
  const std::vector<MatchEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }
  /// Listens to the engine that is current now instead (a recorder that outlives its engine,
  /// as a test fixture's does, follows the next one).
  void Listen();

 private:
  int id_;
  std::vector<MatchEvent> events_;
};

}  // namespace horde
