// horde-bot: the game's computer levels as a bot program (docs/bot.md), reading the host's
// lines on standard input and answering on standard output.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/AssetsFolder.h"
#include "rules/ArmyText.h"
#include "rules/computer/LevelBot.h"

namespace {

constexpr const char* USAGE =
    "usage: horde-bot [--level easy|normal|hard] [--seed N]\n"
    "       horde-bot --version\n"
    "  --level L  the computer level that plays; default normal\n"
    "  --seed N   seed of its draws; default 1\n"
    "Speaks the bot protocol of docs/bot.md on standard input and output.\n";

// Hard's plans, the army files of the game's assets/armies/hard, as the game reads them; none
// (after a line on standard error) if they cannot be read, and Hard builds Normal's kind of army.
std::vector<horde::rules::Army> HardPlans() {
  const std::string folder = horde::AssetsFolder::Find() + "/armies/hard";
  std::vector<std::string> paths;
  std::error_code failed;
  // The error_code forms of the iterator put a failure in `failed` instead of throwing, and the
  // loop ends there.
  for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
    if (it->path().extension() == ".txt") paths.push_back(it->path().string());
  // A directory is listed in no set order; sorting fixes the order in which the bot gets the
  // plans.
  std::sort(paths.begin(), paths.end());
  std::vector<horde::rules::Army> plans;
  for (const std::string& path : paths) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    horde::rules::Army army;
    std::string error;
    if (!file || !horde::rules::ParseArmyText(text.str(), army, error)) {
      std::cerr << "horde-bot: " << path << ": " << error << "\n";
      // One unreadable file drops the plans already read as well.
      return {};
    }
    plans.push_back(std::move(army));
  }
  if (failed || plans.empty()) std::cerr << "horde-bot: no plans of Hard in " << folder << "\n";
  return plans;
}

}  // namespace

// Reads the options, then gives the bot one input line at a time. The exit code is 0 when the bot
// has ended or the input runs out, 1 on an error from the bot and 2 on a bad argument.
int main(int argc, char** argv) {
  using namespace horde::computer;
  Level level = Level::Normal;
  std::uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // The value is parsed before it is consumed, so an unknown level falls through to the last
    // branch, which reports "--level" itself.
    if (arg == "--level" && hasValue && ParseLevel(argv[i + 1])) {
      level = *ParseLevel(argv[++i]);
    } else if (arg == "--seed" && hasValue &&
               std::string(argv[i + 1]).find_first_not_of("0123456789") == std::string::npos &&
               std::string(argv[i + 1]).size() <= 19 && argv[i + 1][0] != '\0') {
      // At most 19 digits get here, and 9999999999999999999 still fits in 64 bits, so stoull
      // cannot throw.
      seed = std::stoull(argv[++i]);
    } else if (arg == "--version") {
      std::cout << "horde-bot " HORDE_VERSION "\n";
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << USAGE;
      return 0;
    } else {
      std::cerr << "horde-bot: bad argument \"" << arg << "\"\n" << USAGE;
      return 2;
    }
  }
  HardSettings hard;
  hard.threads = HardSettings::DefaultThreads();
  // Derived from the thread count, which must be set first.
  hard.playouts = HardSettings::DefaultPlayouts(hard.threads);
  LevelBot bot(level, seed, hard);
  if (level == Level::Hard) bot.UsePlans(HardPlans());
  // Ended is tested before getline, so a finished bot does not block waiting for another line.
  for (std::string line; !bot.Ended() && std::getline(std::cin, line);) {
    // getline leaves the carriage return of a CRLF line in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string error;
    // With neither an answer nor an error the line needs no reply, and the loop goes on.
    if (const auto answer = bot.Hear(line, error)) {
      // endl flushes, without which the answer could sit in the buffer while the host waits for
      // it.
      std::cout << *answer << std::endl;
    } else if (!error.empty()) {
      std::cerr << "horde-bot: " << error << "\n";
      return 1;
    }
  }
  return 0;
}
