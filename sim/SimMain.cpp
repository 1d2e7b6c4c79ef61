// The command line of horde-sim's --match mode.

#include <cstdint>
#include <iostream>
#include <string>

#include "rules/computer/HardSettings.h"
#include "sim/MatchRunner.h"

namespace horde {

namespace {

// Goes to standard output for --help and to standard error for bad arguments. The ranges given
// here are only text; the conditions in SimMain enforce them, so change both together.
constexpr const char* USAGE =
    "usage: horde-sim --match [--seed N] [--matches N] [--army FILE] [--player P] [--computer L]\n"
    "                         [--computer-threads N] [--player-threads N] [--quiet] [--record FILE]\n"
    "  --seed N      seed of the first match (match i uses N + i); default 1\n"
    "  --matches N   how many matches to play, 1 to 10000000; default 1\n"
    "  --army FILE   the local army, one \"row,column,name\" a line; default assets/armies/default.txt\n"
    "  --player P    the local stand-in: random (any step), forward (attacks first, then\n"
    "                steps toward the opponent) or a computer level: easy, normal, hard;\n"
    "                default random; or bot:CMD, a bot program (docs/bot.md)\n"
    "  --computer L  the computer's level: easy, normal or hard, or bot:CMD; default easy\n"
    "  --computer-threads N, --player-threads N\n"
    "                threads of a Hard computer or stand-in (1 to 64), with the default\n"
    "                budget of that many; default the settings file's\n"
    "  --quiet       print only each match's result line and the summary\n"
    "  --record FILE write the match's replay to FILE (with --matches N, FILE is a folder\n"
    "                that gets one file a match, seed-S.replay)\n";

// Accepts plain digits only, with no sign or space. Ten characters are enough for 4294967295 and
// keep the sum far below the 64-bit limit, so it cannot wrap before the comparison with limit.
// Leading zeros count toward the ten. On false, value may hold a partial number.
bool ReadCount(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Shifts the earlier digits up one place: "42" gives 4, then 4 * 10 + 2 = 42.
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value <= limit;
}

// Matches lower-case names exactly and leaves level untouched on false, which lets callers try it
// as one of several readings.
bool ReadLevel(const std::string& text, computer::Level& level) {
  if (text == "easy")
    level = computer::Level::Easy;
  else if (text == "normal")
    level = computer::Level::Normal;
  else if (text == "hard")
    level = computer::Level::Hard;
  else
    return false;
  return true;
}

// "bot:CMD": the command of a bot program, which may not be empty.
bool ReadBot(const std::string& text, std::string& command) {
  // rfind with position 0 matches only at the start of the text; size 4 is the bare prefix without
  // a command.
  if (text.rfind("bot:", 0) != 0 || text.size() == 4) return false;
  command = text.substr(4);
  return true;
}

// Tries the two plays that are not computer levels first, then hands the rest to ReadLevel and
// maps its level to the matching play.
bool ReadPlay(const std::string& text, StandInPlay& play) {
  computer::Level level;
  if (text == "random")
    play = StandInPlay::Random;
  else if (text == "forward")
    play = StandInPlay::Forward;
  else if (!ReadLevel(text, level))
    return false;
  else
    play = level == computer::Level::Easy     ? StandInPlay::Easy
           : level == computer::Level::Normal ? StandInPlay::Normal
                                              : StandInPlay::Hard;
  return true;
}

}  // namespace

// Each condition tests the option together with its value, so a missing or unreadable value fails
// every branch and ends in the bad argument message. Options may come in any order, which is why
// checks that involve several of them wait until after the loop.
int SimMain(int argc, char** argv) {
  MatchOptions options;
  bool match = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Starts fresh for each argument; ReadCount fills it inside the conditions below.
    std::uint64_t number = 0;
    if (arg == "--match") {
      match = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--seed" && hasValue && ReadCount(argv[i + 1], UINT32_MAX, number)) {
      options.seed = static_cast<std::uint32_t>(number);
      // Skips the value just read, which would otherwise be taken as the next option.
      ++i;
    } else if (arg == "--matches" && hasValue && ReadCount(argv[i + 1], 10'000'000, number) && number > 0) {
      options.matches = static_cast<int>(number);
      ++i;
    } else if (arg == "--player" && hasValue &&
               (ReadBot(argv[i + 1], options.seats.playerBot) || ReadPlay(argv[i + 1], options.play))) {
      // ReadBot is tried first, and ReadPlay runs only when the text is not a bot command, so one
      // argument sets either playerBot or play.
      ++i;
    } else if (arg == "--computer" && hasValue &&
               (ReadBot(argv[i + 1], options.seats.computerBot) || ReadLevel(argv[i + 1], options.computer))) {
      ++i;
    } else if ((arg == "--computer-threads" || arg == "--player-threads") && hasValue &&
               ReadCount(argv[i + 1], computer::HardSettings::MAX_THREADS, number) && number > 0) {
      (arg == "--computer-threads" ? options.seats.computerThreads : options.seats.playerThreads) =
          static_cast<int>(number);
      // Both thread options share this branch; the conditional above picks which seat's field
      // receives the number.
      ++i;
    } else if (arg == "--record" && hasValue) {
      options.record = argv[++i];
    } else if (arg == "--army" && hasValue) {
      options.armyFile = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      // Ends the run at once, so arguments after --help are not looked at and --match is not
      // required.
      std::cout << USAGE;
      return 0;
    } else {
      // Names the option, not its value: "--matches 0" is reported as "--matches".
      std::cerr << "horde-sim: bad argument \"" << arg << "\"\n" << USAGE;
      return 2;
    }
  }
  if (!match) {
    std::cerr << USAGE;
    return 2;
  }
  // Match i plays seed N + i: the last one must still be a seed.
  if (std::uint64_t{options.seed} + static_cast<std::uint64_t>(options.matches) - 1 > UINT32_MAX) {
    // The sum is made in 64 bits so that it cannot wrap. Seed 4294967295 with one match passes,
    // while with two matches the last seed would be 4294967296 and the run stops here.
    std::cerr << "horde-sim: --seed N with --matches M plays seeds N to N + M - 1, which must not pass 4294967295\n"
              << USAGE;
    return 2;
  }
  return RunMatches(options, std::cout, std::cerr);
}

}  // namespace horde
