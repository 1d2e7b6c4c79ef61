// The replay folder: files named by date and opponent (a second one of the same name beside
// it), written whole off the caller's thread, the newest 200 kept, a failed write told, and
// nothing written without a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/services/ReplayShelf.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

class ReplayShelfTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Replays are written off this thread, and the scratch folder is deleted with the fixture
    // right after TearDown, so a writer still at work would lose its folder.
    ReplayShelf::WaitAll();
    // The folder is set by a static call and outlives the fixture; left set, a later test could
    // write into a deleted place.
    ReplayShelf::UseFolder("");
  }
  ScratchFolder scratch;
};

// Looks at the folder itself, not below it, and throws if the folder does not exist. Each
// comparison adds 0 or 1.
int Replays(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".replay";
  return count;
}

TEST_F(ReplayShelfTest, ANameHoldsTheDateAndTheOpponentAndNothingThatCouldLeaveTheFolder) {
  struct Case {
    const char* opponent;
    const char* name;
  };
  // Colons of the time become dashes; slashes, dots, spaces and line ends of the opponent are
  // dropped. An empty opponent becomes "opponent", and the 36 characters of the last case are cut
  // to 32: 26 letters and 6 digits.
  const Case cases[] = {
      {"Computer", "2027-01-01T01-20-00Z Computer.replay"},
      {"../../etc/passwd", "2027-01-01T01-20-00Z etcpasswd.replay"},
      {"Ann Lee\n", "2027-01-01T01-20-00Z AnnLee.replay"},
      {"", "2027-01-01T01-20-00Z opponent.replay"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "2027-01-01T01-20-00Z abcdefghijklmnopqrstuvwxyz012345.replay"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplayShelf::FileName("2027-01-01T01:20:00Z", c.opponent), c.name);
}

TEST_F(ReplayShelfTest, AReplayIsWrittenIntoTheFolderItMakes) {
  const fs::path folder = scratch.Path() / "data" / "replays";
  ReplayShelf::UseFolder(folder.string());
  // get() waits for the writer, so the file is complete before it is read below; an empty result
  // means success.
  EXPECT_EQ(ReplayShelf::Keep("a.replay", "horde-replay 1\n").get(), "");
  std::ifstream in(folder / "a.replay");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "horde-replay 1\n");
}

TEST_F(ReplayShelfTest, TwoMatchesEndingInOneSecondAgainstOneOpponentAreBothKept) {
  const fs::path folder = scratch.Path();
  ReplayShelf::UseFolder(folder.string());
  const std::string name = ReplayShelf::FileName("2027-01-01T01:20:00Z", "Ann");
  // Handed over together, so both writers look for the name at once.
  auto first = ReplayShelf::Keep(name, "first\n");
  auto second = ReplayShelf::Keep(name, "second\n");
  auto third = ReplayShelf::Keep(name, "third\n");
  // Joined, the results are empty only if all three writes succeeded.
  EXPECT_EQ(first.get() + second.get() + third.get(), "");
  // Which text lands under which name depends on the writers, so the texts are compared without
  // regard to order.
  std::multiset<std::string> texts;
  for (const char* file :
       {"2027-01-01T01-20-00Z Ann.replay", "2027-01-01T01-20-00Z Ann-2.replay", "2027-01-01T01-20-00Z Ann-3.replay"}) {
    std::ifstream in(folder / file);
    EXPECT_TRUE(in) << file;
    texts.insert(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  EXPECT_EQ(texts, (std::multiset<std::string>{"first\n", "second\n", "third\n"})) << "none replaced another";
  EXPECT_EQ(Replays(folder), 3);
}

TEST_F(ReplayShelfTest, OnlyTheNewestTwoHundredAreKept) {
  const fs::path folder = scratch.Path();
  for (int i = 0; i < ReplayShelf::KEEP; ++i) {
    char name[64];
    // Days run from 01 to 28 and repeat: 0 gives "2026-12-01 old 000", 28 gives "2026-12-01 old
    // 028". The first file made is thus also the first by name.
    std::snprintf(name, sizeof name, "2026-12-%02d old %03d.replay", 1 + i % 28, i);
    std::ofstream(folder / name) << "x";
  }
  std::ofstream(folder / "notes.txt") << "not a replay";
  ReplayShelf::UseFolder(folder.string());
  EXPECT_EQ(ReplayShelf::Keep(ReplayShelf::FileName("2027-01-01T01:20:00Z", "Ann"), "new").get(), "");
  EXPECT_EQ(Replays(folder), ReplayShelf::KEEP);
  EXPECT_TRUE(fs::exists(folder / "2027-01-01T01-20-00Z Ann.replay"));
  EXPECT_FALSE(fs::exists(folder / "2026-12-01 old 000.replay")) << "the oldest goes";
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}

TEST_F(ReplayShelfTest, AFailedWriteSaysWhyAndWithoutAFolderNothingIsWritten) {
  // A plain file where the folder should be makes the write fail whatever the user's permissions.
  std::ofstream(scratch / "file") << "a file, not a folder";
  ReplayShelf::UseFolder(scratch / "file");
  EXPECT_NE(ReplayShelf::Keep("a.replay", "text").get(), "");
  ReplayShelf::UseFolder("");
  // Having no folder is not an error: the result is empty as after a success, so the working
  // directory is checked too.
  EXPECT_EQ(ReplayShelf::Keep("a.replay", "text").get(), "");
  EXPECT_FALSE(fs::exists(fs::current_path() / "a.replay"));
}

}  // namespace
}  // namespace horde
