// Army files: what a played army may contain, and how it becomes the saved strategy.

#include <gtest/gtest.h>

#include "armies/ArmyFile.h"
#include "platform/services/PreferenceStore.h"

namespace horde {
namespace {

TEST(MatchArmyFile, ReadsEntriesSkippingBlankAndCommentLines) {
  std::vector<ArmyEntry> entries;
  std::string error;
  ASSERT_TRUE(ArmyFile::Parse("# home\n0,0,BlueFlag\n\n 8 , 3 , Zombie1 \r\n", entries, error)) << error;
  EXPECT_EQ(entries, (std::vector<ArmyEntry>{{0, 0, "BlueFlag"}, {8, 3, "Zombie1"}}));
}

TEST(MatchArmyFile, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"0,0", "expected row,column,name"},     {"0,0,Bomb,extra", "expected row,column,name"},
      {"9,0,Bomb", "not on the home area"},    {"0,4,Bomb", "not on the home area"},
      {"-1,0,Bomb", "not on the home area"},   {"a,0,Bomb", "not on the home area"},
      {"0,0,Bomb-2", "letters and digits"},    {"0,0,Bo mb", "letters and digits"},
      {"1,1,Bomb\n1,1,Bomb", "already holds"},
  };
  for (const auto& c : cases) {
    std::vector<ArmyEntry> entries;
    std::string error;
    EXPECT_FALSE(ArmyFile::Parse(c.text, entries, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    EXPECT_NE(error.find("line "), std::string::npos) << error;
  }
}

TEST(MatchArmyFile, StoringWritesAllThirtySixKeysAndClearsTheRest) {
  PreferenceStore::UseInMemory();
  auto& store = PreferenceStore::Shared();
  store.SetString("2,2", "Stale");
  ArmyFile::StoreAsStrategy({{0, 0, "BlueFlag"}, {8, 3, "Bomb"}});
  EXPECT_EQ(store.GetString("0,0", "?"), "BlueFlag");
  EXPECT_EQ(store.GetString("8,3", "?"), "Bomb");
  EXPECT_EQ(store.GetString("2,2", "?"), "");
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_TRUE(store.HasKey(std::to_string(row) + "," + std::to_string(column)));
  EXPECT_FALSE(store.HasKey("0,4"));
}

TEST(MatchArmyFile, TheBuiltInArmyReads) {
  std::vector<ArmyEntry> entries;
  std::string error;
  ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, entries, error)) << error;
  EXPECT_GE(entries.size(), 21u);
}

}  // namespace
}  // namespace horde
