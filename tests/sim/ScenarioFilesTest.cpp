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
#include "tests/platform/ScratchFolder.h"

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
  ScratchFolder folder;
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string path = folder / "deep.json";
  WriteWholeFile(path, R"({"armies": {"LeftSide": [], "RightSide": []}, "moves": )" + deep + "}");
  std::ostringstream out, err;
  EXPECT_EQ(RunScenario(path, out, err), 2);
  EXPECT_NE(err.str().find("bad scenario: nested deeper than"), std::string::npos) << err.str().substr(0, 200);
  EXPECT_TRUE(out.str().empty());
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
