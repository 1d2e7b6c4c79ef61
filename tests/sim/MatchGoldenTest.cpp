// One seeded match's whole output equals the committed golden log. A change to the rules, a
// timing or the scene data that changes a match shows up here; if it is meant, look at the
// difference and regenerate the file:
//   HORDE_UPDATE_GOLDEN=1 sim_tests --gtest_filter='MatchGolden.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/PreferenceStore.h"
#include "sim/MatchRunner.h"

namespace horde {
namespace {

// The output of horde-sim --match --seed 1 --player forward: a match of about a hundred
// steps that ends with a captured flag.
constexpr const char* GOLDEN_FILE = HORDE_SIM_GOLDEN_DIR "/match_seed1_forward.jsonl";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(MatchGolden, SeedOnesEventLogIsTheCommittedOne) {
  MatchOptions options;
  options.seed = 1;
  options.play = StandInPlay::Forward;
  std::ostringstream out, err;
  ASSERT_EQ(RunMatches(options, out, err), 0) << err.str();

  if (std::getenv("HORDE_UPDATE_GOLDEN")) {
    std::ofstream(GOLDEN_FILE) << out.str();
    GTEST_SKIP() << "wrote " << GOLDEN_FILE;
  }
  std::ifstream file(GOLDEN_FILE);
  ASSERT_TRUE(file) << "no golden log at " << GOLDEN_FILE;
  std::stringstream golden;
  golden << file.rdbuf();
  const auto expected = Lines(golden.str());
  const auto actual = Lines(out.str());
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
  EXPECT_EQ(actual.size(), expected.size());
}

TEST(MatchGolden, TheSameSeedPlaysTheSameMatchTwice) {
  MatchOptions options;
  options.seed = 77;
  options.matches = 3;
  options.play = StandInPlay::Forward;
  std::ostringstream first, second, err;
  // Two runs that both fail the same way would agree too: each must end without a fault.
  ASSERT_EQ(RunMatches(options, first, err), 0) << err.str();
  ASSERT_EQ(RunMatches(options, second, err), 0) << err.str();
  EXPECT_FALSE(first.str().empty());
  EXPECT_EQ(first.str(), second.str());
}

}  // namespace
}  // namespace horde
