#pragma once
// A whole match between two computer levels on the rules model alone, with no scene: each
// side's army from its own setup, the first mover drawn, moves until a flag is taken, a side
// loses its last zombie that can step at a death, the side to move is boxed in for good (a
// stall) or a move limit is reached. For the tournament benchmark and the tests.

#include <cstdint>
#include <functional>
#include <optional>

#include "core/GameSide.h"
#include "rules/PieceCatalog.h"
#include "rules/computer/ComputerPlayer.h"

namespace horde::computer {

struct LevelMatchResult {
  /// None for a draw: a stall or the move limit.
  std::optional<GameSide> winner;
  int moves = 0;
  bool stalled = false;
  bool moveLimit = false;
  /// The winner took the flag (else the loser had no zombie left that could step).
  bool byFlag = false;
};

/// Called after each decision with the side, the decision, the seconds it took and the
/// processor seconds the process spent meanwhile (the decision's own when nothing else runs in
/// the process).
using DecisionWatcher = std::function<void(GameSide, const Decision&, double, double)>;

class LevelMatch {
 public:
  /// A match ends as a draw after this many moves of both sides.
  static constexpr int DEFAULT_MOVE_LIMIT = 3000;
  /// The flag template names of the armies.
  static constexpr const char* LEFT_FLAG = "BlueFlag";
  static constexpr const char* RIGHT_FLAG = "RedFlag";

  /// Plays `left` on LeftSide against `right` on RightSide with `seed`: the same seed plays the
  /// same match. LeftSide's army is built on columns 8 to 11 and mirrored, as the board is when
  /// the computer plays the left side.
  static LevelMatchResult Play(const ComputerPlayer& left, const ComputerPlayer& right,
                               const rules::PieceCatalog& catalog, std::uint64_t seed,
                               int moveLimit = DEFAULT_MOVE_LIMIT, const DecisionWatcher& watch = {});
};

}  // namespace horde::computer
