// Hundreds of seeded matches of the computer against a random stand-in: every one ends, none
// faults, and matches end both by a captured flag and by the death check. The suite is cut
// into shards that ctest can run side by side.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "sim/MatchRunner.h"

namespace horde {
namespace {

struct Shard {
  std::uint32_t firstSeed;
  int matches;
  StandInPlay play;
};

std::string Ending(const MatchResult& result) {
  return result.how + (result.winner.empty() ? "" : " " + result.winner);
}

// What is wrong with the end of a "no movable zombie" win, or empty: the loser's every attack
// has been shown (its fight or bomb) and its last death has played its 3 s before the win.
std::string LateDeathFault(const MatchResult& result) {
  if (result.how != "no movable zombie") return "";
  std::string loser;
  double lastLoserDeath = -1;
  int attacksStarted = 0, attacksShown = 0;
  std::vector<nlohmann::json> events;
  for (const auto& line : result.events) events.push_back(nlohmann::json::parse(line));
  for (const auto& event : events)
    if (event.value("event", "") == "win") loser = event["side"] == "LeftSide" ? "RightSide" : "LeftSide";
  if (loser.empty()) return "no win event";
  for (const auto& event : events) {
    const std::string kind = event.value("event", "");
    if (kind == "win") {
      if (attacksShown != attacksStarted) return "an attack of the loser was never shown";
      if (lastLoserDeath < 0) return "the loser lost without a death";
      const double after = event["time"].get<double>() - lastLoserDeath;
      if (after < 2.99 || after > 3.03) return "the win came " + std::to_string(after) + " s after the last death";
      return "";
    }
    if (kind == "step" && event["attack"] == true && event["piece"]["side"] == loser) ++attacksStarted;
    if ((kind == "fight" || kind == "bomb") && event["attacker"]["side"] == loser) ++attacksShown;
    if (kind == "death" && event["piece"]["side"] == loser) lastLoserDeath = event["time"].get<double>();
  }
  return "no win event";
}

class MatchSuite : public ::testing::TestWithParam<Shard> {};

TEST_P(MatchSuite, SeededMatchesAllEndWithoutAFault) {
  std::vector<ArmyEntry> army;
  std::string error;
  ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
  const Shard shard = GetParam();
  std::map<std::string, int> endings;
  for (int i = 0; i < shard.matches; ++i) {
    // The event log is kept for the check of how the match ended.
    const auto result = PlayMatch(army, shard.firstSeed + static_cast<std::uint32_t>(i), shard.play);
    ASSERT_NE(result.how, "fault") << ResultLine(result, i);
    EXPECT_GT(result.moves, 0) << ResultLine(result, i);
    if (result.how != "stalled") {
      EXPECT_FALSE(result.winner.empty()) << ResultLine(result, i);
      EXPECT_EQ(result.title, result.winner == "local" ? "You Won !" : "You Lost !") << ResultLine(result, i);
    }
    EXPECT_EQ(LateDeathFault(result), "") << ResultLine(result, i);
    ++endings[Ending(result)];
  }
  std::ostringstream summary;
  for (auto& [ending, count] : endings) summary << ending << ": " << count << "; ";
  RecordProperty("endings", summary.str());
  EXPECT_GT(endings["flag local"] + endings["flag computer"], 0) << summary.str();
  EXPECT_GT(endings["no movable zombie local"] + endings["no movable zombie computer"], 0) << summary.str();
}

// 260 matches: four shards with the forward stand-in, whose matches are short, and one with
// the fully random one, whose matches run to a couple of thousand steps.
INSTANTIATE_TEST_SUITE_P(Shards, MatchSuite,
                         ::testing::Values(Shard{1000, 60, StandInPlay::Forward}, Shard{2000, 60, StandInPlay::Forward},
                                           Shard{3000, 60, StandInPlay::Forward}, Shard{4000, 60, StandInPlay::Forward},
                                           Shard{5000, 20, StandInPlay::Random}));

// A side that loses its last movable zombie in a fight loses once the scene has shown that
// fight and the death: the match had decided it at the move, but the win window must not
// come while the deciding fight is still ahead on the board. Another death of the same side
// finishing meanwhile must not end the match early.
TEST(MatchRun, ANoMovableZombieWinComesAfterTheDecidingDeath) {
  struct Case {
    std::vector<ArmyEntry> army;
    std::uint32_t seed;
    const char* why;
  };
  const std::vector<ArmyEntry> small = {{4, 0, "BlueFlag"}, {4, 3, "Zombie15"}, {5, 3, "Zombie2"}};
  for (const Case& c : {
           Case{small, 2019, "the last zombie, a 2, attacks a 4 while the 15's death is still playing"},
           Case{small, 32, "the last zombie attacks a bomb while the other's death is still playing"},
           Case{small, 5, "the last zombie dies while the other's death is still playing"},
       }) {
    const auto result = PlayMatch(c.army, c.seed, StandInPlay::Forward);
    SCOPED_TRACE(c.why);
    EXPECT_EQ(result.how, "no movable zombie") << ResultLine(result, 0);
    EXPECT_EQ(LateDeathFault(result), "") << ResultLine(result, 0);
  }
}

TEST(MatchRun, ABadArmyFileIsRefusedBeforeAnyMatch) {
  MatchOptions options;
  options.armyFile = "/nonexistent/army.txt";
  std::ostringstream out, err;
  EXPECT_EQ(RunMatches(options, out, err), 2);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("/nonexistent/army.txt"), std::string::npos);
}

// Match i plays seed N + i; a run whose last seed would pass the largest one is refused.
TEST(MatchRun, SeedsPastTheLargestAreABadOption) {
  const char* args[] = {"horde-sim", "--match", "--quiet", "--seed", "4294967295", "--matches", "2"};
  EXPECT_EQ(SimMain(7, const_cast<char**>(args)), 2);
}

// The army check of the rules refuses the file before any match, naming the line.
TEST(MatchRun, AnArmyBreakingTheArmyRulesIsABadArmyFile) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c :
       {Case{"0,0,BlueFlag\n# a comment\n\n0,1,Zombie16\n", "line 4 \"0,1,Zombie16\": no piece template"},
        Case{"0,0,BlueFlag\n0,1,RedFlag\n", "line 2 \"0,1,RedFlag\": a second flag"}}) {
    const std::string path = ::testing::TempDir() + "/army_rules.txt";
    std::ofstream(path) << c.text;
    MatchOptions options;
    options.armyFile = path;
    std::ostringstream out, err;
    EXPECT_EQ(RunMatches(options, out, err), 2) << c.text;
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// Three pieces against the computer, with the forward stand-in: seed 1682 once ended "no
// movable zombie" for the player while its Zombie15 had four free neighbours (a selected
// zombie's lit tiles counted as its own), seed 989 "stalled" with the same zombie free (the
// press on a lit tile that a piece lay over was lost). Now each ends by the rules, after
// the deaths of the player's zombies.
TEST(MatchRun, ASmallArmyLosesOnlyWhenItCanNoLongerMove) {
  const std::vector<ArmyEntry> army = {{4, 0, "BlueFlag"}, {4, 3, "Zombie15"}, {5, 3, "Zombie2"}};
  for (std::uint32_t seed : {1682u, 989u}) {
    const auto result = PlayMatch(army, seed, StandInPlay::Forward);
    SCOPED_TRACE(ResultLine(result, 0));
    ASSERT_FALSE(result.events.empty());
    const std::string localSide =
        nlohmann::json::parse(result.events[0])["pcSide"] == "LeftSide" ? "RightSide" : "LeftSide";
    int localDeaths = 0;
    for (const auto& line : result.events) {
      const auto event = nlohmann::json::parse(line);
      localDeaths += event.value("event", "") == "death" && event["piece"]["side"] == localSide;
    }
    EXPECT_NE(result.how, "stalled");
    if (result.how == "no movable zombie" && result.winner == "computer") {
      EXPECT_EQ(localDeaths, 2) << "the player lost with a zombie left";
    }
  }
}

// A true stall: the player's only zombie is boxed in by its own bombs and nothing can free it.
TEST(MatchRun, AnArmyBoxedInByItsOwnPiecesStalls) {
  const std::vector<ArmyEntry> army = {{0, 0, "Zombie1"}, {0, 1, "Bomb"}, {1, 0, "Bomb"}, {8, 3, "BlueFlag"}};
  for (std::uint32_t seed : {1u, 2u}) {
    const auto result = PlayMatch(army, seed, StandInPlay::Forward, false);
    EXPECT_EQ(result.how, "stalled") << ResultLine(result, 0);
    EXPECT_LE(result.moves, 1) << "at most the computer's first step";
  }
}

TEST(MatchRun, TheResultLineSaysWhoWonHowAndHowLong) {
  std::vector<ArmyEntry> army;
  std::string error;
  ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
  const auto result = PlayMatch(army, 1, StandInPlay::Forward);
  const std::string line = ResultLine(result, 0);
  for (const char* part : {"\"match\":0", "\"seed\":1", "\"winner\":", "\"how\":", "\"moves\":", "\"gameSeconds\":"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  EXPECT_GT(result.gameSeconds, 2.0) << "the computer alone thinks 2 s per step";
  int steps = 0;
  for (auto& event : result.events) steps += event.find("\"event\":\"step\"") != std::string::npos;
  EXPECT_EQ(steps, result.moves);
}

TEST(MatchRun, ACapturedFlagWinsOneAndAHalfSecondsLater) {
  std::vector<ArmyEntry> army;
  std::string error;
  ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
  // Seed 1 with the forward stand-in ends with the player taking the computer's flag.
  const auto result = PlayMatch(army, 1, StandInPlay::Forward);
  ASSERT_EQ(result.how, "flag");
  EXPECT_EQ(result.winner, "local");
  EXPECT_EQ(result.title, "You Won !");
  auto timeOf = [&](const char* kind) {
    for (auto& event : result.events)
      if (event.find(std::string("\"event\":\"") + kind + "\"") != std::string::npos) {
        const auto at = event.find("\"time\":") + 7;
        return std::stod(event.substr(at));
      }
    return -1.0;
  };
  ASSERT_GE(timeOf("flag"), 0);
  EXPECT_NEAR(timeOf("win") - timeOf("flag"), 1.5, 0.021);
}

}  // namespace
}  // namespace horde
