// How long the sound synthesiser takes for the clips the game makes on first use: a music loop
// is built when a scene starts playing it, so its time is a pause the player could notice.

#include <benchmark/benchmark.h>

#include "platform/audio/ClipSynth.h"

namespace horde {
namespace {

void BM_SynthesizeClip(benchmark::State& state, const char* clip) {
  nlohmann::json params;
  if (!LoadClipParams(HORDE_ASSETS_DIR, clip, params)) {
    state.SkipWithError("clip parameters missing");
    return;
  }
  std::size_t samples = 0;
  for (auto _ : state) {
    auto result = SynthesizeClip(params, 44100);
    samples = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["seconds_of_sound"] = static_cast<double>(samples) / 44100;
}

BENCHMARK_CAPTURE(BM_SynthesizeClip, menuMusic, "menuMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, inGameMusic, "inGameMusic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, bombExplode, "bombExplode")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, clockTickOne, "clockTickOne")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horde
