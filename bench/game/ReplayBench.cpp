// A replay played to its end headless: a recorded match of at least 300 moves read, checked
// move by move against the rules and turned into its event lines, as horde-sim --replay does;
// and the Replays screen's list of a full replay folder (200 such files) read and checked.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "armies/ArmyFile.h"
#include "menu/ReplayLibrary.h"
#include "platform/services/ReplayShelf.h"
#include "rules/Replay.h"
#include "rules/ReplayCheck.h"
#include "sim/MatchRunner.h"
#include "sim/ReplayRunner.h"

namespace horde {
namespace {

constexpr int MOVES = 300;

// The first seeded match against the random stand-in of MOVES moves or more (less than twice).
std::string LongReplay() {
  std::vector<ArmyEntry> army;
  std::string text, error;
  ArmyFile::ReadText(AssetsFolder::Find() + "/" + ArmyFile::DEFAULT_ARMY, text, error);
  ArmyFile::Parse(text, army, error);
  for (std::uint32_t seed = 1;; ++seed) {
    MatchResult match =
        PlayMatch(army, seed, StandInPlay::Random, false, AssetsFolder::Find(), computer::Level::Easy, {}, true);
    if (match.moves >= MOVES && match.moves < 2 * MOVES && match.how != "fault") return match.replay;
  }
}

void BM_ReplayToItsEnd(benchmark::State& state) {
  const std::string text = LongReplay();
  rules::PieceCatalog catalog;
  std::string error;
  if (!SceneCatalog(AssetsFolder::Find(), catalog, error)) state.SkipWithError(error.c_str());
  int moves = 0;
  for (auto _ : state) {
    const auto replay = rules::ParseReplay(text);
    const rules::CheckedReplay checked = rules::CheckReplay(*replay, catalog);
    benchmark::DoNotOptimize(ReplayEventLines(*replay, checked));
    moves = replay->Moves();
  }
  state.counters["moves"] = moves;
}
BENCHMARK(BM_ReplayToItsEnd)->Unit(benchmark::kMillisecond);

// The worker of the Replays screen over a folder of KEEP long replays: every row's summary.
void BM_ReplayListOfAFullFolder(benchmark::State& state) {
  namespace fs = std::filesystem;
  const std::string text = LongReplay();
  rules::PieceCatalog catalog;
  std::string error;
  if (!SceneCatalog(AssetsFolder::Find(), catalog, error)) state.SkipWithError(error.c_str());
  const fs::path folder = fs::temp_directory_path() / ("horde-replay-list-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (int i = 0; i < ReplayShelf::KEEP; ++i)
    std::ofstream(folder / ("2027-01-01T01-20-00Z Computer-" + std::to_string(i) + ".replay"), std::ios::binary)
        << text;
  std::size_t rows = 0;
  for (auto _ : state) {
    std::vector<ReplaySummary> summaries;
    for (const std::string& file : ReplayLibrary::FilesIn(folder.string()))
      summaries.push_back(ReplayLibrary::Summarize(folder.string(), file, catalog));
    rows = summaries.size();
    benchmark::DoNotOptimize(summaries);
  }
  fs::remove_all(folder);
  state.counters["files"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReplayListOfAFullFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horde
