// Every scenario of tests/sim/scenarios through horde-sim's scenario runner: a scenario's
// output must equal its NAME.expected.jsonl line for line; a bad_*.json scenario must be
// refused with a clear message. A missing expectation is written as NAME.actual.jsonl to
// review and rename.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/PreferenceStore.h"
#include "sim/ScenarioRunner.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<fs::path> Scenarios() {
  std::vector<fs::path> paths;
  for (auto& entry : fs::directory_iterator(HORDE_SCENARIO_DIR))
    if (entry.path().extension() == ".json") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(ScenarioFilesTest, EveryScenarioGivesItsExpectedOutput) {
  PreferenceStore::UseInMemory();
  int checked = 0;
  for (const fs::path& path : Scenarios()) {
    const std::string name = path.stem().string();
    if (name.rfind("bad_", 0) == 0) continue;
    SCOPED_TRACE(name);
    std::ostringstream out, err;
    EXPECT_EQ(RunScenario(path.string(), out, err), 0) << err.str();
    fs::path expected = path.parent_path() / (name + ".expected.jsonl");
    if (!fs::exists(expected)) {
      std::ofstream(path.parent_path() / (name + ".actual.jsonl"), std::ios::binary) << out.str();
      ADD_FAILURE() << "no " << expected << "; the output was written beside it as .actual.jsonl";
      continue;
    }
    EXPECT_EQ(out.str(), ReadText(expected));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(ScenarioFilesTest, BadScenariosAreRefusedWithAClearMessage) {
  int checked = 0;
  for (const fs::path& path : Scenarios()) {
    if (path.stem().string().rfind("bad_", 0) != 0) continue;
    SCOPED_TRACE(path.stem().string());
    std::ostringstream out, err;
    EXPECT_EQ(RunScenario(path.string(), out, err), 2);
    EXPECT_NE(err.str().find("bad scenario"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
    ++checked;
  }
  EXPECT_GE(checked, 4);
  std::ostringstream out, err;
  EXPECT_EQ(RunScenario(std::string(HORDE_SCENARIO_DIR) + "/no_such_file.json", out, err), 2);
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

// A value nested 100,000 deep, where a fault would quote it, is refused before it is read.
TEST(ScenarioFilesTest, DeeplyNestedScenarioIsRefused) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  std::ostringstream out, err;
  EXPECT_EQ(RunScenarioText(R"({"armies": {"LeftSide": [], "RightSide": []}, "moves": )" + deep + "}", out, err), 2);
  EXPECT_EQ(err.str(), "horde-sim: bad scenario: nested deeper than 64 levels\n");
  EXPECT_TRUE(out.str().empty());
}

// Input that would otherwise be dropped without a word is refused: a key given twice, a side
// that is neither, a move's key that is none of its three; and a scenario needs its armies.
// A side's list may be left out (no pieces of that side), and so may the moves.
TEST(ScenarioFilesTest, RefusesWhatItWouldIgnore) {
  PreferenceStore::UseInMemory();
  struct Case {
    std::string text;
    std::string message;  // empty: it runs
  };
  const std::string flags = R"("armies":{"LeftSide":["0,0,BlueFlag","4,5,Zombie5"],"RightSide":["0,11,RedFlag"]})";
  const Case cases[] = {
      {"{}", R"("armies" must be an object with the lists "LeftSide" and "RightSide")"},
      {R"({"seed":1,"seed":2,)" + flags + "}", R"(the key "seed" is given twice in one object)"},
      {R"({"armies":{"LeftSide":["0,0,BlueFlag"],"LeftSide":["0,1,BlueFlag"]}})",
       R"(the key "LeftSide" is given twice in one object)"},
      {R"({"armies":{"Left":["0,0,BlueFlag"]}})", R"("armies" has the list "Left": a side is "LeftSide" or "RightSide")"},
      {"{" + flags + R"(,"moves":[{"from":"4,5","to":"4,6","afer":1}]})",
       R"(move 1 {"afer":1,"from":"4,5","to":"4,6"} has the key "afer": a move has only "from", "to" and "after")"},
      {"{" + flags + R"(,"moves":[{"from":"4,5","to":"4,6","to":"3,5"}]})",
       R"(the key "to" is given twice in one object)"},
      {R"({"description":"a note","armies":{"LeftSide":["0,0,BlueFlag"]}})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream out, err;
    const int status = RunScenarioText(c.text, out, err);
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << err.str();
      continue;
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.str(), "horde-sim: bad scenario: " + c.message + "\n");
    EXPECT_EQ(out.str(), "");
  }
}

// The cap of 600 s of game time is on the whole run: waits that add up past it end it.
TEST(ScenarioFilesTest, TheMovesWaitsCountTowardTheTimeCap) {
  PreferenceStore::UseInMemory();
  const std::string text =
      R"({"armies":{"LeftSide":["0,0,BlueFlag","4,5,Zombie5"],"RightSide":["0,11,RedFlag","8,11,Zombie3"]},)"
      R"("moves":[{"from":"4,5","to":"4,4","after":400},{"from":"8,11","to":"7,11","after":400}]})";
  std::ostringstream out, err;
  EXPECT_EQ(RunScenarioText(text, out, err), 1);
  EXPECT_EQ(err.str(), "horde-sim: the scenario waited past 600 s of game time\n");
}

// The same scenario run twice prints the same lines: seeds and simulated time only.
TEST(ScenarioFilesTest, RunsAreRepeatable) {
  const std::string path = std::string(HORDE_SCENARIO_DIR) + "/copycat_draws_rank.json";
  std::ostringstream first, second, err;
  ASSERT_EQ(RunScenario(path, first, err), 0) << err.str();
  ASSERT_EQ(RunScenario(path, second, err), 0) << err.str();
  EXPECT_EQ(first.str(), second.str());
}

}  // namespace
}  // namespace horde
