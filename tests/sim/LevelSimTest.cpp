// horde-sim's levels: the computer at Normal against a stand-in that is itself a level ends
// its matches without a fault, and a seed repeats such a match line for line.

#include <gtest/gtest.h>

#include <sstream>

#include "sim/MatchRunner.h"

namespace horde {
namespace {

TEST(LevelSim, LevelsPlayEachOtherAndASeedRepeatsTheMatch) {
  MatchOptions options;
  options.seed = 4;
  options.matches = 2;
  options.computer = computer::Level::Normal;
  for (StandInPlay play : {StandInPlay::Easy, StandInPlay::Normal}) {
    options.play = play;
    std::ostringstream first, second, err;
    ASSERT_EQ(RunMatches(options, first, err), 0) << err.str();
    ASSERT_EQ(RunMatches(options, second, err), 0) << err.str();
    EXPECT_EQ(first.str(), second.str());
  }
}

TEST(LevelSim, TheCommandLineTakesTheLevels) {
  const char* good[] = {"horde-sim", "--match", "--quiet", "--computer", "normal", "--player", "easy"};
  EXPECT_EQ(SimMain(7, const_cast<char**>(good)), 0);
  for (const char* bad : {"--computer", "--player"}) {
    const char* args[] = {"horde-sim", "--match", bad, "impossible"};
    EXPECT_EQ(SimMain(4, const_cast<char**>(args)), 2) << bad;
  }
}

}  // namespace
}  // namespace horde
