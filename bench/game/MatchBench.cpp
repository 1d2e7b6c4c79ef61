// Full headless single-player matches (the computer against a stand-in, as horde-sim --match
// plays them, no event log kept) per CPU-second, with the stand-in playing at random (0) or
// forward (1). gameSeconds/s is how much game time the runtime simulates per CPU-second.

#include <benchmark/benchmark.h>

#include <string>

#include "sim/MatchRunner.h"

namespace horde {
namespace {

void BM_FullMatch(benchmark::State& state) {
  std::vector<ArmyEntry> army;
  std::string error;
  if (!ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const StandInPlay play = state.range(0) == 0 ? StandInPlay::Random : StandInPlay::Forward;
  std::uint32_t seed = 1;
  double moves = 0;
  double gameSeconds = 0;
  for (auto _ : state) {
    const auto result = PlayMatch(army, seed++, play, false);
    moves += result.moves;
    gameSeconds += result.gameSeconds;
    benchmark::DoNotOptimize(result.moves);
  }
  const double matches = static_cast<double>(state.iterations());
  state.counters["matches/s"] = benchmark::Counter(matches, benchmark::Counter::kIsRate);
  state.counters["gameSeconds/s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["moves/match"] = moves / matches;
}
BENCHMARK(BM_FullMatch)->ArgName("forward")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
}  // namespace horde
