// The sound synthesiser: every shipped parameter file makes a usable sound, and broken
// parameters give silence and a log line instead of a crash or a huge buffer.

#include "platform/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/services/Log.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

using nlohmann::json;

// Used where the exact length doesn't matter; the length tests pass 8000 or 10000 to get round
// sample counts.
constexpr int RATE = 44100;

// Both values are on the 16-bit sample scale, where 32767 is the highest positive sample.
struct Level {
  int peak = 0;
  double rms = 0;
};

Level Measure(const std::vector<std::int16_t>& samples) {
  Level level;
  double sum = 0;
  for (auto s : samples) {
    // Widened to int, the lowest sample, -32768, gives 32768, which 16 bits could not hold.
    level.peak = std::max(level.peak, std::abs(static_cast<int>(s)));
    // One full-scale square is already above a billion, so an int sum would overflow within a few
    // samples.
    sum += static_cast<double>(s) * s;
  }
  level.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
  return level;
}

// Clip names without folder or extension. They are sorted because a directory is listed in no
// fixed order.
std::vector<std::string> ShippedClips() {
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(std::string(HORDE_ASSETS_DIR) + "/sounds"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ClipSynthTest, EveryClipTheGameNamesHasAParameterFile) {
  const std::set<std::string> needed = {"buttonPress",      "singlePlayerWin", "singlePlayerLose", "zombieBought",
                                        "bombBought",       "flagBought",      "bombExplode",      "soldierSold",
                                        "zombieWalk",       "zombieWalkShort", "zombieDie",        "zombieAttack",
                                        "zombieCancelBomb", "clockTickOne",    "clockTickTwo",     "description",
                                        "copycat",          "explode",         "inGameMusic",      "menuMusic"};
  const auto shipped = ShippedClips();
  // Checked in one direction only: a shipped file that is not in the list is allowed.
  for (auto& name : needed) EXPECT_TRUE(std::count(shipped.begin(), shipped.end(), name)) << name;
}

TEST(ClipSynthTest, EveryShippedClipIsAudibleAndNeverClips) {
  for (auto& name : ShippedClips()) {
    SCOPED_TRACE(name);
    LogCapture log;
    json params;
    // A file that fails to load ends the whole test here, leaving the clips after it unchecked;
    // the trace names the one that failed.
    ASSERT_TRUE(LoadClipParams(HORDE_ASSETS_DIR, name, params));
    const auto samples = SynthesizeClip(params, RATE);
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_FALSE(samples.empty());
    const Level level = Measure(samples);
    EXPECT_GT(level.peak, 3000);
    EXPECT_GT(level.rms, 300);
    // Strictly below the top value, so not even one sample may touch the limit.
    EXPECT_LT(level.peak, 32767);
    // Music loops end where they start; effects are short enough to overlap freely.
    const double seconds = static_cast<double>(samples.size()) / RATE;
    // The match is case-sensitive and picks out inGameMusic and menuMusic among the needed names.
    if (name.find("Music") != std::string::npos) {
      EXPECT_GE(seconds, 8);
      EXPECT_LE(seconds, 20);
    } else {
      EXPECT_LE(seconds, 6);
    }
  }
}

TEST(ClipSynthTest, SameParametersGiveTheSameSamples) {
  json params;
  ASSERT_TRUE(LoadClipParams(HORDE_ASSETS_DIR, "bombExplode", params));
  // Two separate calls must agree sample for sample, so nothing random may carry over from one
  // call to the next or come from the clock.
  EXPECT_EQ(SynthesizeClip(params, RATE), SynthesizeClip(params, RATE));
}

TEST(ClipSynthTest, LengthFollowsHoldReleaseAndStart) {
  const json params = {{"layers",
                        {{{"wave", "sine"}, {"freq", 440}, {"duration", 0.5}, {"release", 0.25}},
                         {{"wave", "square"}, {"freq", 220}, {"start", 0.1}, {"duration", 0.2}, {"release", 0}}}}};
  // The latest layer end sets the length, not the sum. The first layer ends at 0.5 + 0.25 = 0.75 s
  // and the second at 0.1 + 0.2 = 0.3 s, so 0.75 * 8000 = 6000 samples.
  EXPECT_EQ(SynthesizeClip(params, 8000).size(), 6000u);
}

TEST(ClipSynthTest, LoudLayersAreLimitedInsteadOfClipping) {
  json layers = json::array();
  for (int i = 0; i < 6; ++i)
    layers.push_back({{"wave", "square"}, {"freq", 100}, {"duration", 0.2}, {"volume", 4}, {"sustain", 1}});
  // Six identical square waves at volume 4 add up in step, far beyond full scale. The result must
  // stay loud, above 30000, yet never reach 32767.
  const Level level = Measure(SynthesizeClip({{"layers", layers}}, RATE));
  EXPECT_GT(level.peak, 30000);
  EXPECT_LT(level.peak, 32767);
}

TEST(ClipSynthTest, MusicLengthIsItsBeatsAtItsTempo) {
  // 4 beats at 120 bpm; a repeating hi-hat does not lengthen the song.
  const json params = {{"music",
                        {{"tempo", 120},
                         {"loop", true},
                         {"tracks",
                          {{{"wave", "triangle"}, {"notes", "A3:1 C4+E4:1 r:1 G#3:1"}},
                           {{"wave", "noise"}, {"notes", "x:0.5"}, {"repeat", true}, {"highpass", 5000}}}}}}};
  const auto samples = SynthesizeClip(params, 10000);
  // A beat at 120 bpm lasts 0.5 s, so 4 beats are 2 s, or 20000 samples at this rate. The
  // repeating half-beat track fills that time without adding to it.
  EXPECT_EQ(samples.size(), 20000u);
  // The rest on beat 3 is quieter than the chord on beat 2 (only the hi-hat plays there).
  auto loudness = [&](std::size_t from) {
    return Measure(std::vector<std::int16_t>(samples.begin() + from, samples.begin() + from + 4000)).rms;
  };
  // A beat is 5000 samples, so beat 2 starts at 5000 and beat 3 at 10000. Each window begins 500
  // samples in, away from the change of note, and its 4000 samples end before the next beat.
  EXPECT_LT(loudness(10500), loudness(5500) / 2);
}

TEST(ClipSynthTest, BadParametersGiveSilenceAndOneLogLine) {
  // At 20 bpm a beat lasts 3 s, so this single note would run for 3000 s.
  const json longNotes = {{"music", {{"tempo", 20}, {"tracks", {{{"notes", "A4:1000"}}}}}}};
  // Each entry is meant to fail for the one reason in its text. For instance, 30000 Hz is above
  // half of 44100, which is 22050, and a start of 59 with a duration of 30 would end at 89 s.
  const std::vector<std::pair<const char*, json>> cases = {
      {"not an object", json::array({1, 2})},
      {"nothing to play", json::object()},
      {"layers not a list", {{"layers", 3}}},
      {"unknown wave", {{"layers", {{{"wave", "kazoo"}}}}}},
      {"wave not text", {{"layers", {{{"wave", 7}}}}}},
      {"negative duration", {{"layers", {{{"duration", -1}}}}}},
      {"frequency above half the rate", {{"layers", {{{"freq", 30000}}}}}},
      {"zero frequency", {{"layers", {{{"freq", 0}}}}}},
      {"text where a number goes", {{"layers", {{{"volume", "loud"}}}}}},
      {"too long", {{"layers", {{{"start", 59}, {"duration", 30}}}}}},
      {"vibrato not an object", {{"layers", {{{"vibrato", 5}}}}}},
      {"too many unison voices", {{"layers", {{{"voices", 64}}}}}},
      {"music without tracks", {{"music", {{"tempo", 100}}}}},
      {"track without notes", {{"music", {{"tracks", {{{"wave", "sine"}}}}}}}},
      {"bad note name", {{"music", {{"tracks", {{{"notes", "H4:1"}}}}}}}},
      {"bad note length", {{"music", {{"tracks", {{{"notes", "A4:zero"}}}}}}}},
      {"zero note length", {{"music", {{"tracks", {{{"notes", "A4:0"}}}}}}}},
      {"octave out of range", {{"music", {{"tracks", {{{"notes", "C9"}}}}}}}},
      {"empty notes", {{"music", {{"tracks", {{{"notes", "   "}}}}}}}},
      {"music too long", longNotes},
  };
  for (auto& [what, params] : cases) {
    SCOPED_TRACE(what);
    LogCapture log;
    EXPECT_TRUE(SynthesizeClip(params, RATE).empty());
    // Exactly one line: the first problem ends the work instead of setting off further messages. A
    // new capture for each case keeps the counts apart.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  LogCapture log;
  // The layer itself is valid here, so the silence can come only from the rate of 0.
  EXPECT_TRUE(SynthesizeClip({{"layers", {{{"wave", "sine"}}}}}, 0).empty());
  EXPECT_TRUE(log.Contains("sample rate"));
}

TEST(ClipSynthTest, LoadingRejectsMissingBrokenAndPathLikeNames) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.Path() / "sounds");
  // Cut off inside the list, so the file exists but can't be parsed.
  std::ofstream(dir / "sounds/broken.json") << "{\"layers\": [";
  for (const char* clip : {"missing", "broken", "../sounds/broken", "", "a/b"}) {
    SCOPED_TRACE(clip);
    LogCapture log;
    // The marker shows that a failed load leaves the caller's parameters as they were.
    json params = json::object({{"kept", true}});
    EXPECT_FALSE(LoadClipParams(dir.Path().string(), clip, params));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(params.contains("kept"));
  }
}

}  // namespace
}  // namespace horde
