// The player's named armies through the real SQLite file: save, rename, delete and reload,
// names with quotes and letters of any script, the full list, and names that cannot be one.

#include "menu/NamedArmies.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"
#include "tests/platform/FullDisk.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Runs NamedArmies against a PreferenceStore opened on a file in a scratch folder. Armies are
// written as text of one "row,column,piece" line each and parsed by a helper that fails the test
// when the text is faulty. A change or a load answers with a message, and an empty string means it
// was done, so the tests compare whole messages. To tell the file's content from what an object
// still remembers, a test opens a second store on the same path and loads from that.
rules::Army ArmyOf(const std::string& text) {
  rules::Army army;
  std::string error;
  EXPECT_TRUE(rules::ParseArmyText(text, army, error)) << error;
  return army;
}

class NamedArmiesTest : public ::testing::Test {
 protected:
  // Must stay above path: members are initialised in the order they are declared, and path is
  // built from folder.
  ScratchFolder folder;
  std::string path = folder / "preferences.sqlite";
};

TEST_F(NamedArmiesTest, SaveRenameDeleteAndReloadThroughTheFile) {
  const rules::Army attack = ArmyOf("0,0,BlueFlag\n0,1,Bomb\n4,3,Zombie15\n");
  const rules::Army defence = ArmyOf("8,0,BlueFlag\n8,1,Bomb\n7,0,Bomb\n");
  // Holds both kinds of quote and a closing bracket with a semicolon, which would end the
  // statement early if the name were pasted into SQL text.
  const std::string quoted = "Ann's \"best\"'); DROP --";
  const std::string foreign = "Зомби 東京 Zoë";
  {
    PreferenceStore store(path);
    NamedArmies armies(store);
    EXPECT_EQ(armies.Save(quoted, attack), "");
    EXPECT_EQ(armies.Save("  " + foreign + " ", defence), "") << "surrounding spaces are dropped";
    EXPECT_EQ(armies.Save("Spare", attack), "");
    EXPECT_EQ(armies.Save("Spare", defence), "") << "a save under a taken name replaces that army";
    EXPECT_EQ(armies.Rename("Spare", foreign), "an army of that name exists already");
    EXPECT_EQ(armies.Rename("Spare", "Reserve"), "");
    EXPECT_EQ(armies.Rename("Spare", "Other"), "there is no army of that name");
    EXPECT_EQ(armies.Delete(quoted), "");
    EXPECT_EQ(armies.Delete(quoted), "there is no army of that name");
    EXPECT_EQ(armies.Save(quoted, attack), "");
    store.SetString("0,0", "BlueFlag");  // the saved strategy is not an army of the list
  }
  // The block above has closed the first store, so everything read from here on comes out of the
  // file.
  PreferenceStore reopened(path);
  NamedArmies armies(reopened);
  // Not the order of saving: the quoted name was saved last and comes first. By first byte, "A" is
  // 0x41, "R" 0x52 and the Cyrillic letter 0xD0.
  const std::vector<std::string> names = {quoted, "Reserve", foreign};
  EXPECT_EQ(armies.Names(), names);
  rules::Army read;
  EXPECT_EQ(armies.Load(quoted, read), "");
  EXPECT_EQ(read, attack);
  EXPECT_EQ(armies.Load("Reserve", read), "");
  EXPECT_EQ(read, defence);
  EXPECT_EQ(armies.Load(foreign, read), "");
  EXPECT_EQ(read, defence);
  EXPECT_EQ(armies.Load("Spare", read), "there is no army of that name");
}

// When the store refuses a write (here the disk is full) each change says so and the list
// stays as it was, in the file too.
TEST_F(NamedArmiesTest, AChangeTheStoreRefusesSaysSoAndChangesNothing) {
  const rules::Army army = ArmyOf("0,0,BlueFlag\n0,1,Bomb\n");
  PreferenceStore store(path);
  NamedArmies armies(store);
  ASSERT_EQ(armies.Save("Kept", army), "");
  // Each change is wrapped in a function so that it runs inside the FullDisk block below and not
  // while this table is built.
  const struct {
    const char* change;
    std::function<std::string()> make;
  } cases[] = {
      {"save a new army", [&] { return armies.Save("New", army); }},
      {"replace an army", [&] { return armies.Save("Kept", ArmyOf("8,0,BlueFlag\n")); }},
      {"rename", [&] { return armies.Rename("Kept", "Other"); }},
      {"delete", [&] { return armies.Delete("Kept"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    {
      // Lives only for this block, so the checks after it run with the disk usable again.
      FullDisk full;
      EXPECT_EQ(c.make(), "the army could not be written");
    }
    EXPECT_EQ(armies.Names(), std::vector<std::string>{"Kept"});
    PreferenceStore reopened(path);
    rules::Army read;
    EXPECT_EQ(NamedArmies(reopened).Load("Kept", read), "");
    EXPECT_EQ(read, army);
  }
}

TEST_F(NamedArmiesTest, TheFullListRefusesANewNameButTakesAReplacement) {
  PreferenceStore store(path);
  NamedArmies armies(store);
  const rules::Army army = ArmyOf("0,0,BlueFlag\n");
  for (int i = 0; i < NamedArmies::MAX_ARMIES; ++i) ASSERT_EQ(armies.Save("Army " + std::to_string(i), army), "");
  EXPECT_GE(NamedArmies::MAX_ARMIES, 10);
  // The loop has taken every place with Army 0 to Army MAX_ARMIES - 1, so this is the first name
  // over the limit.
  EXPECT_EQ(armies.Save("One more", army), "the list is full (20 armies): delete one first");
  EXPECT_EQ(armies.Save("Army 3", ArmyOf("1,0,BlueFlag\n")), "");
  EXPECT_EQ(armies.Rename("Army 3", "Renamed"), "") << "a rename does not grow the list";
  EXPECT_EQ(armies.Names().size(), static_cast<std::size_t>(NamedArmies::MAX_ARMIES));
  EXPECT_EQ(armies.Delete("Army 0"), "");
  EXPECT_EQ(armies.Save("One more", army), "");
}

TEST_F(NamedArmiesTest, NamesThatCannotBeOne) {
  struct Case {
    std::string typed;
    const char* fault;
  };
  // 25 letters is one too many. 0xC3 opens a two-byte letter whose second byte never comes, and
  // 0xC0 0xAF spells "/" in two bytes where UTF-8 allows only one.
  const Case cases[] = {
      {"", "an army needs a name"},
      {"   ", "an army needs a name"},
      {std::string(25, 'a'), "a name has at most 24 letters"},
      {"tab\there", "a name cannot hold control characters"},
      {"bad \xC3", "the name is not readable text"},
      {"overlong \xC0\xAF", "the name is not readable text"},
  };
  for (const Case& c : cases) {
    // A value set beforehand shows that a refused name leaves the output untouched.
    std::string name = "unchanged";
    EXPECT_EQ(NamedArmies::CheckName(c.typed, name), c.fault) << c.typed;
    EXPECT_EQ(name, "unchanged");
  }
  std::string name;
  // 24 letters of two bytes each are 48 bytes and still a name.
  std::string wide;
  for (int i = 0; i < 24; ++i) wide += "ж";
  EXPECT_EQ(NamedArmies::CheckName(wide, name), "");
  EXPECT_EQ(name, wide);
  PreferenceStore store(path);
  NamedArmies armies(store);
  EXPECT_EQ(armies.Save("", ArmyOf("0,0,BlueFlag\n")), "an army needs a name");
  EXPECT_TRUE(armies.Names().empty());
  // Written past NamedArmies, straight under its key prefix, to plant a text whose second line
  // names a tile off the board.
  store.SetString(std::string(NamedArmies::KEY_PREFIX) + "Broken", "0,0,BlueFlag\n9,9,Bomb\n");
  rules::Army read;
  // rfind from position 0 finding the text at 0 means the message starts with it; what follows the
  // line number is left open.
  EXPECT_EQ(armies.Load("Broken", read).rfind("the stored army is damaged: line 2", 0), 0u);
}

}  // namespace
}  // namespace horde
