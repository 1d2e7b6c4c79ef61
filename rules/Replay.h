#pragma once
// A replay: one match kept as text, to be checked again and watched. The header says who
// played whom, when, at which level and with which armies; then one line per thing that
// happened, in the order it happened, each with its game time: the turns, every move with its
// copycat draw, every reveal, fight, bomb, flag and death, and last the end and its reason.
// docs/replay.md is the page other programs read it from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameSide.h"
#include "rules/Army.h"
#include "rules/Combat.h"
#include "rules/Move.h"
#include "rules/Square.h"

namespace horde::rules {

/// The first line of every replay of this version.
inline constexpr std::string_view REPLAY_MAGIC = "horde-replay";
inline constexpr int REPLAY_VERSION = 1;
/// A replay larger than this is refused unread (a match has a few thousand lines at most).
inline constexpr std::size_t REPLAY_MAX_BYTES = 4 * 1024 * 1024;

enum class ReplayLineKind : std::uint8_t { Turn, Move, Reveal, Fight, Bomb, Flag, Death, End };

/// One line of the match's record.
struct ReplayLine {
  ReplayLineKind kind = ReplayLineKind::Move;
  /// Game time in milliseconds.
  std::int64_t millis = 0;
  /// Turn: the side that has it; End: the winner, when `hasWinner`.
  GameSide side = GameSide::LeftSide;
  bool hasWinner = false;
  /// Move: the move and its copycat draw (NO_DRAW when none).
  Move move;
  int draw = NO_DRAW;
  /// Reveal and Death: the piece's tile; Fight, Bomb and Flag: the attacked tile.
  Square square;
  /// Fight: AttackerWins, DefenderWins or BothDie; Bomb: Exploded or Defused.
  MoveResult result = MoveResult::Walked;
  /// End: why the match ended ("flag", "no movable zombie", "stalled", "unfinished", ...).
  std::string reason;
  /// Its line number in the file (1 is the first line); 0 for a line not read from a file.
  int lineNumber = 0;
};

struct Replay {
  int version = REPLAY_VERSION;
  /// When the match was played, "2027-01-01T01:20:00Z".
  std::string date;
  /// "single" against the computer, "online" through a room service.
  std::string mode = "single";
  /// The side the recording player played; the other side was concealed from them.
  GameSide player = GameSide::LeftSide;
  /// Both players' names, LeftSide first.
  std::array<std::string, 2> names;
  /// The computer's level ("easy", "normal", "hard") in a single-player match; else empty.
  std::string level;
  /// The match's seed, when it had one that repeats it (horde-sim); else none.
  std::optional<std::uint32_t> seed;
  /// A fair online match (room service protocol 4): the service's match id, and each side's
  /// secret seed of the match as opened at its end, LeftSide first (64 hex digits). With the
  /// armies they let anyone check every commitment and every copycat's draw again. Empty
  /// for other matches, and for a match that ended before the seeds were opened.
  std::string fairMatch;
  std::array<std::string, 2> fairSeeds;
  /// The side to move first.
  GameSide first = GameSide::LeftSide;
  /// The game time of the match's start, in milliseconds.
  std::int64_t startMillis = 0;
  /// Both armies as they stood on the board at the start (board columns, not mirrored),
  /// LeftSide first.
  std::array<Army, 2> armies;
  std::vector<ReplayLine> lines;

  /// The end line, when the record has one.
  const ReplayLine* End() const;
  /// The moves in the record.
  int Moves() const;
};

/// The replay as text, ending in a newline. Names lose any control character on the way.
std::string WriteReplay(const Replay& replay);
/// Reads a replay; none when the text is not one, with `error` "line N: why".
std::optional<Replay> ParseReplay(std::string_view text, std::string* error = nullptr);

/// Seconds of game time as a replay writes them, "27.620".
std::string MillisText(std::int64_t millis);
/// A game time in seconds to the millisecond, as the match logs round it.
std::int64_t ToMillis(double seconds);

}  // namespace horde::rules
