// Export and import of an army file: the round trip, the file name a typed army name becomes,
// and an import that names the first faulty line and changes nothing.

#include "menu/ArmyTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "armies/SoldierManager.h"
#include "platform/headless/HeadlessGame.h"
#include "rules/ArmyText.h"
#include "tests/platform/FullDisk.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Writes armies to text files and reads them back, comparing both the files and the answers of
// ArmyTransfer. An empty string means success and other text is the reason for failure, so checks
// against "" are success checks. The constructor loads the scene first and then takes the piece
// catalog from its SoldierManager; Import and ImportText judge names and prices against that
// catalog. Files go under a ScratchFolder belonging to the one test, while the import fault cases
// and the file name cases work on strings alone.
class ArmyTransferTest : public ::testing::Test {
 protected:
  ArmyTransferTest() {
    game.LoadScene("Rules_Scene");
    catalog = SoldierManager::Instance()->Catalog();
  }
  // Declared first, so the engine exists before the constructor body loads the scene and is
  // destroyed after the other members.
  HeadlessGame game;
  rules::PieceCatalog catalog;
  ScratchFolder folder;
};

// An export that fails (here the disk is full) leaves the file it would replace as it was, and
// no empty or half-written file where there was none.
TEST_F(ArmyTransferTest, FailedExportLeavesTheEarlierFileWhole) {
  rules::Army army;
  std::string error;
  ASSERT_TRUE(rules::ParseArmyText("4,0,BlueFlag\n4,1,Bomb\n", army, error));
  const std::string earlier = folder / "armies/Mine.txt";
  ASSERT_EQ(ArmyTransfer::Export(army, earlier), "");
  const std::string written = ReadWholeFile(earlier);
  // One piece more than the file on disk holds, so even a partial overwrite would show in the
  // comparison below.
  rules::Army bigger = army;
  bigger.entries.push_back({0, 3, "Zombie15"});
  const std::string fresh = folder / "armies/New.txt";
  {
    // Lasts to the end of this block; the same export succeeds after it, which ties the failure to
    // the full disk.
    FullDisk full;
    EXPECT_NE(ArmyTransfer::Export(bigger, earlier), "") << "the failure is reported";
    EXPECT_NE(ArmyTransfer::Export(bigger, fresh), "");
  }
  EXPECT_EQ(ReadWholeFile(earlier), written);
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "no 0-byte file";
  std::size_t files = 0;
  // Mine.txt is the one file expected, so a leftover under any other name raises the count.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder / "armies")) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
  EXPECT_EQ(ArmyTransfer::Export(bigger, earlier), "");
  EXPECT_EQ(ReadWholeFile(earlier), rules::ToArmyText(bigger));
}

TEST_F(ArmyTransferTest, ExportedArmyImportsAsTheSameArmy) {
  rules::Army army;
  std::string error;
  ASSERT_TRUE(rules::ParseArmyText("4,0,BlueFlag\n4,1,Bomb\n0,3,Zombie15\n8,2,Zombie9\n", army, error));
  // The test does not create "nested", so Export has to make the missing folder itself.
  const std::string path = folder / "nested/army.txt";
  ASSERT_EQ(ArmyTransfer::Export(army, path), "");
  rules::Army read;
  ASSERT_EQ(ArmyTransfer::Import(path, catalog, read), "");
  EXPECT_EQ(read, army);
  EXPECT_EQ(ArmyTransfer::Import(folder / "missing.txt", catalog, read), "cannot read " + folder / "missing.txt");
}

TEST_F(ArmyTransferTest, ImportNamesTheFirstFaultyLine) {
  struct Case {
    std::string text;
    std::string fault;
  };
  std::string dear;  // thirteen zombies of price 16 pass 200 at the thirteenth
  // Rows run 0 to 8, then the column goes up, so no tile repeats. Twelve zombies cost 192 and the
  // thirteenth, i = 12 on tile 3,1, makes 208.
  for (int i = 0; i < 13; ++i) dear += std::to_string(i % 9) + "," + std::to_string(i / 9) + ",Zombie15\n";
  const Case cases[] = {
      {dear, "line 13 \"3,1,Zombie15\": over the budget of 200 (208 so far)"},
      {"# mine\n0,0,BlueFlag\n\n3,2,Zombie7\n3,2,Zombie8\n", "line 5 \"3,2,Zombie8\": the tile already holds a piece"},
      {"0,0,BlueFlag\n1,0,Zombie99\n", "line 2 \"1,0,Zombie99\": no piece template of that name"},
      {"0,0,BlueFlag\n1,0,BlueFlag\n", "line 2 \"1,0,BlueFlag\": a second flag"},
      {"0,0,Bomb\n1,0,Bomb\n2,0,Bomb\n3,0,Bomb\n4,0,Bomb\n5,0,Bomb\n  6,0,Bomb  \n",
       "line 7 \"6,0,Bomb\": more than 6 bombs"},
      {"0,0,BlueFlag\n0,4,Zombie1\n",
       "line 2 \"0,4,Zombie1\": the tile is not on the home area (rows 0 to 8, columns 0 to 3)"},
      {"0,0\n", "line 1 \"0,0\": expected row,column,name"},
  };
  for (const Case& c : cases) {
    rules::Army army;
    // A piece already in the target reveals an import that clears it, or adds the valid lines
    // before the fault.
    army.entries.push_back({8, 3, "Zombie1"});
    const rules::Army before = army;
    EXPECT_EQ(ArmyTransfer::ImportText(c.text, catalog, army), c.fault) << c.text;
    EXPECT_EQ(army, before) << "a refused import changes nothing";
  }
}

// The Import panel shows what Import answers: for a file that is no army file, why, and for
// a bad line a short clean excerpt of it, never the raw bytes.
TEST_F(ArmyTransferTest, ImportSaysWhyAFileIsNoArmyFileAndQuotesShortCleanLines) {
  std::filesystem::create_directory(folder / "dir.txt");
  WriteWholeFile(folder / "marked.txt", "\xEF\xBB\xBF# exported on Windows\n4,0,BlueFlag\n4,1,Bomb\n");
  // The explicit length 16 keeps the zero bytes, at which a plain C string would end. The padding
  // takes the file past 64 KiB.
  WriteWholeFile(folder / "junk.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(100'000, '\xff'));
  // About 60,000 bytes stay under the 65,536 limit, so the long line reaches the name check and
  // its quote is cut to 40 characters: "4,1," and 36 letters.
  WriteWholeFile(folder / "long.txt", "4,0,BlueFlag\n4,1," + std::string(60'000, 'B') + "\n");
  struct Case {
    std::string path;
    std::string answer;
  };
  // /dev/zero never ends, so the size answer depends on reading no more than a bounded amount.
  const Case cases[] = {
      {folder / "marked.txt", ""},
      {folder / "dir.txt", folder / "dir.txt" + " is a directory, not an army file"},
      {"/dev/zero", "/dev/zero is larger than 64 KiB, too large for an army file"},
      {folder / "junk.txt", folder / "junk.txt" + " is larger than 64 KiB, too large for an army file"},
      {folder / "long.txt", "line 2 \"4,1," + std::string(36, 'B') + "...\": no piece template of that name"},
  };
  for (const Case& c : cases) {
    rules::Army army;
    EXPECT_EQ(ArmyTransfer::Import(c.path, catalog, army), c.answer) << c.path;
  }
  WriteWholeFile(folder / "junk.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  rules::Army army;
  EXPECT_EQ(ArmyTransfer::Import(folder / "junk.txt", catalog, army), "line 1 \"?PNG\": expected row,column,name");
}

TEST_F(ArmyTransferTest, FileNamesStayInsideTheFolder) {
  // Letters, digits, - and _ stay, and each other byte becomes _, so the two-byte ë gives two. A
  // name with nothing to keep falls back to army.txt.
  EXPECT_EQ(ArmyTransfer::FileNameFor("Attack-1_b"), "Attack-1_b.txt");
  EXPECT_EQ(ArmyTransfer::FileNameFor("../../etc/passwd"), "______etc_passwd.txt");
  EXPECT_EQ(ArmyTransfer::FileNameFor("Zoë"), "Zo__.txt");
  EXPECT_EQ(ArmyTransfer::FileNameFor("//"), "army.txt");
  EXPECT_EQ(ArmyTransfer::FileNameFor(""), "army.txt");
}

}  // namespace
}  // namespace horde
