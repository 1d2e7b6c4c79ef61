#pragma once
// Keeps the replay of the match being played: listens to the match's events in the current
// engine, takes both armies from the board when the match begins, and adds one line per
// turn, move (with its copycat draw), reveal, fight, bomb, flag and death, then the end.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/GameSide.h"
#include "rules/PieceCatalog.h"
#include "rules/Replay.h"

namespace horde {

struct MatchEvent;

class ReplayRecorder {
 public:
  /// Listens in the engine that is current now; make it before the match scene starts.
  ReplayRecorder();
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  /// Takes the armies, the sides and the names from the match now on the board, unless the
  /// match's first turn has done it already. An online match calls it once its board is set.
  void Begin();
  bool HasBegun() const { return begun_; }
  /// The match's seed, kept in the file when it repeats the match.
  std::optional<std::uint32_t> seed;
  /// The date to write; empty for now, in UTC.
  std::string date;

  /// The replay so far; a match cut off before its end gets an end without a winner,
  /// `unfinishedReason` ("unfinished", or "stalled" where the runner saw the match stall), at
  /// its last time.
  rules::Replay Finished(const std::string& unfinishedReason = "unfinished") const;
  /// A fair online match's end: the opponent's pieces as it opened them (template names, in
  /// the order of its army), which replace the stand-ins it was recorded with, the match id
  /// and both seeds (LeftSide first), so the record can be checked again.
  void Opened(GameSide opponent, const std::vector<std::string>& pieces, const std::string& matchId,
              const std::array<std::string, 2>& seeds);
  /// Keeps the record of what is played in the end: forgets the moves after the first
  /// `keptMoves` and every line since the first of them, and writes at `millis` what the kept
  /// moves still call for (a fight or a death the board had not shown yet), so the record is
  /// the match as if the forgotten moves had never been made. `catalog` names the pieces.
  void TakeBack(int keptMoves, std::int64_t millis, const rules::PieceCatalog& catalog);
  /// Whether the match ended (an end line was recorded).
  bool HasEnded() const { return replay_.End() != nullptr; }

  /// "2027-01-01T01:20:00Z" for the clock's present moment.
  static std::string UtcNow();

 private:
  /// Begin with `firstMover` the side that moves first (none: the position's side to move).
  void Begin(std::optional<GameSide> firstMover);
  void Hear(const MatchEvent& event);
  int id_;
  bool begun_ = false;
  rules::Replay replay_;
};

}  // namespace horde
