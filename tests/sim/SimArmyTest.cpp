// The army file of horde-sim's --match and --online: refused before any match or any pairing
// with exit 2 and the fault named, whatever the file is.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "sim/MatchRunner.h"
#include "sim/OnlineRunner.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

struct BadArmy {
  std::string path;
  std::string message;
};

// Files that are no army: each refused by both modes before anything is played.
std::vector<BadArmy> FilesThatAreNoArmy(const ScratchFolder& folder) {
  std::filesystem::create_directory(folder / "armies.txt");
  return {
      {"/dev/zero", "/dev/zero is larger than 64 KiB, too large for an army file"},
      {folder / "armies.txt", folder / "armies.txt" + " is a directory, not an army file"},
  };
}

TEST(SimArmy, MatchModeRefusesFilesThatAreNoArmy) {
  ScratchFolder folder;
  for (const BadArmy& bad : FilesThatAreNoArmy(folder)) {
    MatchOptions options;
    options.armyFile = bad.path;
    std::ostringstream out, err;
    EXPECT_EQ(RunMatches(options, out, err), 2) << bad.path;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "horde-sim: " + bad.message + "\n");
  }
}

// Online the army is checked before pairing: an army the opponent's game would refuse, or
// none at all, once paired two players who both faulted with "pairing ended: ".
TEST(SimArmy, OnlineModeChecksItsArmyBeforePairing) {
  ScratchFolder folder;
  std::vector<BadArmy> cases = FilesThatAreNoArmy(folder);
  WriteWholeFile(folder / "small.txt", "0,0,BlueFlag\n1,0,Zombie3\n");
  WriteWholeFile(folder / "unknown.txt", "0,0,BlueFlag\n\n1,0,Zombie16\n");
  cases.push_back({folder / "small.txt", folder / "small.txt" + ": the army has 1 pieces besides the flag"});
  cases.push_back({folder / "unknown.txt", folder / "unknown.txt" + ": line 3 \"1,0,Zombie16\": no piece template"});
  for (const BadArmy& bad : cases) {
    OnlineOptions options;
    options.armyFile = bad.path;
    options.timeoutSeconds = 5;
    std::ostringstream out, err;
    EXPECT_EQ(RunOnline(options, out, err), 2) << bad.path;
    EXPECT_EQ(out.str(), "") << "nothing was paired";
    EXPECT_EQ(err.str().rfind("horde-sim: " + bad.message, 0), 0u) << err.str();
  }
}

}  // namespace
}  // namespace horde
