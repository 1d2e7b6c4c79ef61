// A replay played to its end headless: a recorded match of at least 300 moves read, checked
// move by move against the rules and turned into its event lines, as horde-sim --replay does.

#include <benchmark/benchmark.h>

#include "armies/ArmyFile.h"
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
    MatchResult match = PlayMatch(army, seed, StandInPlay::Random, false, AssetsFolder::Find(),
                                  computer::Level::Easy, {}, true);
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

}  // namespace
}  // namespace horde
