// Full headless single-player matches (the computer against the random stand-in, as
// horde-sim --match plays them) per CPU-second.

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
  std::uint32_t seed = 1;
  std::int64_t moves = 0;
  double gameSeconds = 0;
  for (auto _ : state) {
    const auto result = PlayMatch(army, seed++);
    moves += result.moves;
    gameSeconds += result.gameSeconds;
    benchmark::DoNotOptimize(result.moves);
  }
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves/match"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
  state.counters["gameSeconds/match"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullMatch)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace horde
