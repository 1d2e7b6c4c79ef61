#pragma once
// One match as the rules hold it: the position with the side to move, the record of the
// moves and their draws, the positions they were played on (so a move can be taken back
// exactly), and the end once it is decided. Play is the only way a move changes it, whoever
// made the move: a local press, the computer, a received move, a replay.

#include <optional>
#include <string>
#include <vector>

#include "core/GameSide.h"
#include "rules/Apply.h"
#include "rules/Position.h"

namespace horde::rules {

/// A move of the record with the copycat's rank drawn for it (NO_DRAW for none).
struct RecordedMove {
  Move move;
  int draw = NO_DRAW;
  friend bool operator==(const RecordedMove&, const RecordedMove&) = default;
};

/// How a match was decided, as the event log writes it.
struct MatchEnd {
  /// None for a match cut off without a winner.
  std::optional<GameSide> winner;
  /// "flag", "no movable zombie", or the words of a match that ended otherwise (a clock run
  /// out, an opponent gone).
  std::string how;
};

class Match {
 public:
  /// An empty board, LeftSide to move.
  Match() = default;
  /// A match that begins on `start`, its side to move first.
  explicit Match(const Position& start);

  const Position& Current() const { return position_; }
  const Position& Start() const { return start_; }
  GameSide Turn() const { return position_.Turn(); }

  /// Hands the turn to `side` without a move: the start of a match, a board set up by hand.
  /// Taking back the next move gives the turn back as it was before it.
  void Turn(GameSide side) { position_.Turn(side); }
  /// Puts `cell` on `square` outside play (a board set up by hand); the record is untouched.
  void Put(Square square, Cell cell) { position_.Put(square, cell); }

  /// Plays `move` with `draw` (see NeedsDraw) and records it. The move must be legal
  /// (CheckMove); returns the new position and the events of the move in their order.
  Applied Play(Move move, int draw = NO_DRAW);
  /// The moves played, in order, with their draws.
  const std::vector<RecordedMove>& Record() const { return record_; }
  /// The side that made the recorded move `index` (0 = the first).
  GameSide MoverOf(std::size_t index) const { return before_[index].Turn(); }

  /// Undoes the last move: the position is again exactly the one it was played on and the
  /// record forgets it. False, changing nothing, with no move to take back or once the
  /// match is decided.
  bool TakeBack();

  /// The match is decided (a later Finish changes nothing).
  bool IsDecided() const { return end_.has_value(); }
  const std::optional<MatchEnd>& End() const { return end_; }
  /// Decides the match for `winner` (none: cut off without one); the first decision holds. The game decides the end
  /// the rules found with a move (WinnerAfter) once its board has shown that move.
  void Finish(std::optional<GameSide> winner, std::string how);

 private:
  Position start_;
  Position position_;
  std::vector<RecordedMove> record_;
  // The position each recorded move was played on.
  std::vector<Position> before_;
  std::optional<MatchEnd> end_;
};

}  // namespace horde::rules
