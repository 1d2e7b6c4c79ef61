// The tournament of the computer levels, on the rules model alone: seeded matches between two
// levels with the sides swapped every other match, the armies from each level's own setup.
// Prints each pairing's wins, losses and draws with the win rate's 95% interval (Wilson),
// and on request Hard's time per move on one core and the peak memory of a Hard match.
//
//   level_tournament [--pairs normal-easy,hard-normal,hard-easy] [--matches 400] [--seed 1]
//                    [--jobs 8] [--playouts N] [--threads N] [--timing MATCHES] [--memory]
//                    [--first-army FILE] [--second-army FILE]
//
// --second-army FILE has the second level of each pair play that army file, as a player
// brings one, instead of its own army; --first-army FILE does the same for the first level.
// --threads N gives Hard that many threads and, without --playouts, the default budget of
// that many; --timing then times each decision by the clock, as the player waits for it.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "rules/ArmyText.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/LevelMatch.h"

namespace {

using horde::GameSide;
using namespace horde::computer;

// Builds the piece catalog from the scene's JSON. A missing file or malformed JSON throws in
// parse, and a template without "components" or a matched component without "name" throws in at,
// so no partial catalog is returned.
horde::rules::PieceCatalog ReadCatalog(const std::string& path) {
  std::ifstream file(path);
  const nlohmann::json scene = nlohmann::json::parse(file);
  horde::rules::PieceCatalog catalog;
  for (const auto& piece : scene.at("templates")) {
    for (const auto& component : piece.at("components")) {
      // Only zombie, bomb and flag components become entries; other component types are passed
      // over by the continue below. A missing rank or price reads as 0, which suits pieces that
      // carry no rank.
      const std::string type = component.value("type", "");
      horde::rules::PieceType entry;
      entry.name = piece.at("name");
      entry.rank = component.value("rank", 0);
      entry.price = component.value("price", 0);
      if (type == "Zombie")
        entry.kind = horde::rules::PieceKind::Zombie;
      else if (type == "Bomb")
        entry.kind = horde::rules::PieceKind::Bomb;
      else if (type == "Flag")
        entry.kind = horde::rules::PieceKind::Flag;
      else
        continue;
      catalog.Add(entry);
    }
  }
  return catalog;
}

// Each match adds one to exactly one of wins, losses, stalls or limits, so these four sum to the
// matches played. The flag counts are subsets of wins and losses, seen from the pairing's first
// level.
struct Tally {
  int wins = 0, losses = 0, stalls = 0, limits = 0, moves = 0, winsByFlag = 0, lossesByFlag = 0;
};

// The 95% Wilson interval of `wins` in `n`.
std::pair<double, double> Wilson(int wins, int n) {
  // Without matches there is no rate, and the divisions by n below would fail. For 300 wins in 400
  // the result is about 0.705 to 0.790, slightly off-centre around 0.75 because the formula pulls
  // the middle towards one half.
  if (n == 0) return {0, 0};
  const double z = 1.959964, p = static_cast<double>(wins) / n;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / (1 + z * z / n);
  return {centre - half, centre + half};
}

bool ReadArmy(const std::string& path, horde::rules::Army& army) {
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  if (!file || !horde::rules::ParseArmyText(text, army, error)) {
    std::cerr << "level_tournament: " << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// Has `player` play the army file at `path` as a player brings one; Hard without one plays
// its plans of the game's assets, as in the game.
bool UseArmyFile(const std::string& path, ComputerPlayer& player) {
  if (!path.empty()) {
    horde::rules::Army army;
    if (!ReadArmy(path, army)) return false;
    player.UseArmy(army);
    return true;
  }
  if (player.GetLevel() != Level::Hard) return true;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(HORDE_ASSETS_DIR) + "/armies/hard"))
    if (entry.path().extension() == ".txt") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  std::vector<horde::rules::Army> plans(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (!ReadArmy(paths[i], plans[i])) return false;
  player.UsePlans(std::move(plans));
  return true;
}

// Reads the process's peak resident memory from Linux's status file, or gives -1 where that line
// does not exist. The peak never falls during a run, so a reading meant as a baseline must be
// taken before the work it is compared with.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pairs = "normal-easy,hard-normal,hard-easy";
  int matches = 400, jobs = 8, timing = 0, playouts = -1, threads = 1;
  std::uint64_t seed = 1;
  bool memory = false;
  std::string firstArmy, secondArmy;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--pairs" && more)
      pairs = argv[++i];
    else if (arg == "--matches" && more)
      matches = std::stoi(argv[++i]);
    else if (arg == "--seed" && more)
      seed = std::stoull(argv[++i]);
    else if (arg == "--jobs" && more)
      jobs = std::max(1, std::stoi(argv[++i]));
    else if (arg == "--playouts" && more)
      playouts = std::stoi(argv[++i]);
    else if (arg == "--threads" && more)
      threads = std::clamp(std::stoi(argv[++i]), 1, HardSettings::MAX_THREADS);
    else if (arg == "--timing" && more)
      timing = std::stoi(argv[++i]);
    else if (arg == "--first-army" && more)
      firstArmy = argv[++i];
    else if (arg == "--second-army" && more)
      secondArmy = argv[++i];
    else if (arg == "--memory")
      memory = true;
    else {
      std::cerr << "level_tournament: bad argument " << arg << "\n";
      return 2;
    }
  }
  const auto catalog = ReadCatalog(std::string(HORDE_ASSETS_DIR) + "/scenes/pieces.json");
  HardSettings hard;
  hard.threads = threads;
  hard.playouts = playouts > 0 ? playouts : HardSettings::DefaultPlayouts(threads);
  hard.timeCapMs = 0;  // a benchmark measures the budget, not the safety cap

  if (memory) {
    ComputerPlayer a(Level::Hard, catalog, hard), b(Level::Normal, catalog, hard);
    if (!UseArmyFile(firstArmy, a) || !UseArmyFile(secondArmy, b)) return 2;
    const long before = PeakKilobytes();
    const auto result = LevelMatch::Play(a, b, catalog, seed);
    std::printf("{\"memory\":{\"moves\":%d,\"peakKilobytesBefore\":%ld,\"peakKilobytes\":%ld}}\n", result.moves, before,
                PeakKilobytes());
    return 0;
  }

  if (timing > 0) {
    // Each of Hard's decisions timed: processor time on one thread, the time it took on
    // several (what the player waits).
    ComputerPlayer a(Level::Hard, catalog, hard), b(Level::Normal, catalog, hard);
    if (!UseArmyFile(firstArmy, a) || !UseArmyFile(secondArmy, b)) return 2;
    std::vector<double> times;
    int cut = 0;
    for (int m = 0; m < timing; ++m) {
      LevelMatch::Play(a, b, catalog, seed + m, LevelMatch::DEFAULT_MOVE_LIMIT,
                       [&](GameSide side, const Decision& decision, double wall, double processor) {
                         if (side == GameSide::LeftSide && decision.playouts > 0)
                           times.push_back((threads > 1 ? wall : processor) * 1000);
                         cut += decision.cutByTime;
                       });
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) {
      return times.empty() ? 0 : times[std::min(times.size() - 1, std::size_t(q * times.size()))];
    };
    std::printf(
        "{\"timing\":{\"matches\":%d,\"searches\":%zu,\"p50ms\":%.1f,\"p90ms\":%.1f,\"p99ms\":%.1f,\"maxms\":%.1f,"
        "\"playouts\":%d,\"threads\":%d,\"clock\":\"%s\"}}\n",
        timing, times.size(), at(0.5), at(0.9), at(0.99), times.empty() ? 0 : times.back(), hard.playouts, threads,
        threads > 1 ? "wall" : "processor");
    return 0;
  }

  std::stringstream list(pairs);
  std::string pair;
  while (std::getline(list, pair, ',')) {
    const auto dash = pair.find('-');
    const auto first = ParseLevel(pair.substr(0, dash)), second = ParseLevel(pair.substr(dash + 1));
    if (dash == std::string::npos || !first || !second) {
      std::cerr << "level_tournament: bad pair " << pair << "\n";
      return 2;
    }
    ComputerPlayer a(*first, catalog, hard), b(*second, catalog, hard);
    if (!UseArmyFile(firstArmy, a) || !UseArmyFile(secondArmy, b)) return 2;
    Tally tally;
    std::mutex lock;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
      workers.emplace_back([&] {
        for (int m; (m = next++) < matches;) {
          // The first level plays the left side in even matches and the right side in odd ones.
          const bool aLeft = m % 2 == 0;
          const auto result = LevelMatch::Play(aLeft ? a : b, aLeft ? b : a, catalog, seed + m);
          const GameSide aSide = aLeft ? GameSide::LeftSide : GameSide::RightSide;
          std::lock_guard<std::mutex> hold(lock);
          tally.moves += result.moves;
          if (!result.winner)
            (result.stalled ? tally.stalls : tally.limits)++;
          else if (*result.winner == aSide)
            ++tally.wins, tally.winsByFlag += result.byFlag;
          else
            ++tally.losses, tally.lossesByFlag += result.byFlag;
        }
      });
    for (auto& worker : workers) worker.join();
    const auto [low, high] = Wilson(tally.wins, matches);
    std::printf(
        "{\"pair\":\"%s\",\"matches\":%d,\"wins\":%d,\"losses\":%d,\"stalls\":%d,\"moveLimits\":%d,"
        "\"winsByFlag\":%d,\"lossesByFlag\":%d,\"winRate\":%.3f,\"low95\":%.3f,\"high95\":%.3f,\"movesPerMatch\":%.0f}"
        "\n",
        pair.c_str(), matches, tally.wins, tally.losses, tally.stalls, tally.limits, tally.winsByFlag,
        tally.lossesByFlag, static_cast<double>(tally.wins) / matches, low, high,
        static_cast<double>(tally.moves) / matches);
    std::fflush(stdout);
  }
  return 0;
}
