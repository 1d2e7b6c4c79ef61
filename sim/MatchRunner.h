#pragma once
// horde-sim --match: single-player matches played to their end without a window, a seeded
// random stand-in for the local player pressing its zombies and tiles as a person would,
// against the computer, in simulated time. Prints each match's event log and its result as
// JSON lines.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "platform/services/AssetsFolder.h"
#include "rules/computer/Level.h"
#include "sim/LocalStandIn.h"

namespace horde {

/// Bot programs in a match's seats (docs/bot.md), and how a Hard of either seat thinks.
struct MatchSeats {
  /// The command of a bot that plays the local player; empty for the stand-in of `play`.
  std::string playerBot;
  /// The command of a bot that plays the computer; empty for the computer of its level.
  std::string computerBot;
  /// The time a bot has for each answer.
  std::chrono::milliseconds botAnswerTime = std::chrono::milliseconds(5000);
  /// Threads of a Hard computer and of a Hard stand-in, with them their default budgets;
  /// 0 for the installation's.
  int computerThreads = 0;
  int playerThreads = 0;
};

struct MatchOptions {
  /// Seed of the first match; match i plays with seed + i.
  std::uint32_t seed = 1;
  int matches = 1;
  /// A file of army entries for the local player; empty for the built-in army.
  std::string armyFile;
  /// Print only the results, not the event logs.
  bool quiet = false;
  /// How the local player's stand-in chooses its steps.
  StandInPlay play = StandInPlay::Random;
  /// The computer's level.
  computer::Level computer = computer::Level::Easy;
  /// Where assets/ is (scenes, the built-in army).
  std::string assetsDir = AssetsFolder::Find();
  MatchSeats seats;
  /// Where to write the replays: the file of the one match, or a folder for several; empty
  /// for none.
  std::string record;
};

/// How one match ended.
struct MatchResult {
  std::uint32_t seed = 0;
  /// "local" or "computer"; empty if no side won.
  std::string winner;
  /// "flag" (a flag was captured), "no movable zombie" (the loser could not move after a
  /// death), "stalled" (the side to move has no zombie that can move and nothing can end the
  /// match: the rules leave only reset or leaving), "bot fault" (a bot answered late or
  /// wrongly, or exited: it lost), or "fault".
  std::string how;
  /// How the bot failed when `how` is "bot fault".
  std::string reason;
  /// What went wrong when `how` is "fault".
  std::string fault;
  /// What the result window's "TitleWinner" reads at the end ("You Won !" or "You Lost !").
  std::string title;
  int moves = 0;
  double gameSeconds = 0;
  /// The match's event log, one JSON object a line.
  std::vector<std::string> events;
  /// The match's replay, when one was asked for.
  std::string replay;
};

/// Plays one match of `army` (the local player, played by a `play` stand-in) against the
/// computer with `seed`. The event log is kept only if `keepEvents`.
MatchResult PlayMatch(const std::vector<ArmyEntry>& army, std::uint32_t seed, StandInPlay play = StandInPlay::Random,
                      bool keepEvents = true, const std::string& assetsDir = AssetsFolder::Find(),
                      computer::Level computerLevel = computer::Level::Easy, const MatchSeats& seats = {},
                      bool keepReplay = false);

/// Runs the matches of `options`, writing JSON lines to `out` and problems to `err`.
/// 0 if every match ended without a fault, 1 if one faulted, 2 for bad options or army.
int RunMatches(const MatchOptions& options, std::ostream& out, std::ostream& err);

/// The result line of a match as printed by RunMatches.
std::string ResultLine(const MatchResult& result, int matchIndex);

/// horde-sim's --match mode: parses --match, --seed N, --matches N, --army FILE,
/// --player random|forward|easy|normal|hard, --computer easy|normal|hard, --quiet and runs
/// them.
int SimMain(int argc, char** argv);

}  // namespace horde
