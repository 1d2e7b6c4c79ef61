// The saved strategy in the store: read in row-major order with stray keys named, written
// whole in one transaction, and a damaged or hand-edited store accepted entry by entry.

#include "armies/SavedStrategy.h"

#include <gtest/gtest.h>

#include <sstream>

#include "armies/SoldierManager.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyText.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Entries "row,column,name" a line, as a hand-edited store may hold them (any tile).
rules::Army ArmyOf(const std::string& text) {
  rules::Army army;
  std::istringstream lines(text);
  // The newline that ends the text starts no further entry, and an empty text gives an army
  // without entries.
  for (std::string line; std::getline(lines, line);) {
    rules::ArmyEntry entry;
    char comma = 0;
    std::istringstream items(line);
    // The two commas are read into a throwaway character, and the name runs to the next white
    // space: "4,0,BlueFlag" gives row 4, column 0 and BlueFlag. Ranges and names are not checked
    // here, so a bad entry reaches the code under test as it was written.
    items >> entry.row >> comma >> entry.column >> comma >> entry.name;
    army.entries.push_back(entry);
  }
  return army;
}

TEST(SavedStrategyTest, ReadsRowMajorAndWritesAllHomeKeysAtOnce) {
  ScratchFolder folder;
  PreferenceStore store(folder / "preferences.sqlite");
  EXPECT_FALSE(SavedStrategy::IsStored(store));
  store.SetString("8,3", "Zombie9");
  store.SetString("0,4", "Bomb");  // off the home area: read, so that the check names it
  store.SetString("0,0", "BlueFlag");
  store.SetString("1,0", "");
  store.SetString("01,2", "Bomb");  // not a strategy key
  store.SetString("Username", "8,3");
  const rules::Army read = SavedStrategy::Read(store);
  // Six keys were set and three come back: "1,0" holds no name, and "01,2" and "Username" are not
  // strategy keys. The order is by row and then column, not the order of the calls above.
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(rules::ToText(read.entries[0]), "0,0,BlueFlag");
  EXPECT_EQ(rules::ToText(read.entries[1]), "0,4,Bomb");
  EXPECT_EQ(rules::ToText(read.entries[2]), "8,3,Zombie9");
  EXPECT_TRUE(SavedStrategy::IsStored(store));

  ASSERT_TRUE(SavedStrategy::Write(store, ArmyOf("4,0,BlueFlag\n4,1,Bomb\n")));
  // A second store on the same file shows what reached the disk, not what the first store may hold
  // in memory.
  PreferenceStore reopened(folder / "preferences.sqlite");
  // All 9 x 4 = 36 home keys must exist, though the army fills only two of them.
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column) EXPECT_TRUE(reopened.HasKey(SavedStrategy::Key(row, column)));
  // The fallback "x" tells a key stored with empty text from a missing one.
  EXPECT_EQ(reopened.GetString("8,3", "x"), "") << "a tile emptied in the editor is emptied in the store";
  EXPECT_EQ(reopened.GetString("4,1"), "Bomb");
  EXPECT_FALSE(reopened.HasKey("0,4")) << "a stray key goes with the save";
  EXPECT_EQ(reopened.GetString("Username"), "8,3");
  EXPECT_EQ(SavedStrategy::Read(reopened), ArmyOf("4,0,BlueFlag\n4,1,Bomb\n"));
}

TEST(SavedStrategyTest, DamagedEntriesAreSkippedAndNamed) {
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Rules_Scene"));
  // The catalog comes from the scene's SoldierManager, so the scene has to be loaded first.
  const rules::PieceCatalog catalog = SoldierManager::Instance()->Catalog();
  std::string sevenBombs;
  for (int row = 0; row < 7; ++row) sevenBombs += std::to_string(row) + ",1,Bomb\n";
  std::string overBudget;  // thirteen zombies of 16 pass 200 at the thirteenth
  // Entries 0 to 8 fill column 2 and entries 9 to 12 take rows 0 to 3 of column 3, so the
  // thirteenth stands on 3,3. Twelve cost 192, thirteen 208.
  for (int i = 0; i < 13; ++i) overBudget += std::to_string(i % 9) + "," + std::to_string(2 + i / 9) + ",Zombie15\n";
  struct Case {
    std::string stored;
    std::vector<std::string> skipped;
    std::size_t kept;
    std::string fallback;  // where the flag added last stands, "" for none
    const char* why;
  };
  const Case cases[] = {
      {"0,0,Zombie99\n1,0,BlueFlag\n", {"0,0,Zombie99: no piece template of that name"}, 1, "", "an unknown name"},
      {sevenBombs, {"6,1,Bomb: more than 6 bombs"}, 6, "0,0", "a seventh bomb"},
      {"0,0,BlueFlag\n5,0,BlueFlag\n", {"5,0,BlueFlag: a second flag"}, 1, "", "two flags"},
      {"0,0,BlueFlag\n0,5,Zombie1\n",
       {"0,5,Zombie1: not on the home area (rows 0 to 8, columns 0 to 3)"},
       1,
       "",
       "a key outside the home area"},
      {overBudget, {"3,3,Zombie15: over the budget of 200 (208 so far)"}, 12, "0,0", "the money below zero"},
      {"0,0,Zombie3\n", {}, 1, "0,1", "no flag, and a piece on 0,0: the flag takes the next free tile"},
      {"", {}, 0, "0,0", "nothing saved: the flag alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto accepted = SavedStrategy::Accept(ArmyOf(c.stored), catalog, "BlueFlag");
    EXPECT_EQ(accepted.skipped, c.skipped);
    EXPECT_TRUE(rules::CheckArmy(accepted.army, catalog).valid);
    const std::size_t added = c.fallback.empty() ? 0 : 1;
    // An added flag counts as one entry more: six kept bombs and the flag make seven. The size is
    // asserted before back() is used below.
    ASSERT_EQ(accepted.army.entries.size(), c.kept + added);
    if (added) {
      EXPECT_EQ(rules::ToText(accepted.army.entries.back()), c.fallback + ",BlueFlag");
    }
  }
}

}  // namespace
}  // namespace horde
