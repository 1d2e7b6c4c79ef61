// The army check: each limit with its message, validity apart from playability, the
// computer's army, a scenario board; and the army file's reader.

#include "rules/ArmyCheck.h"

#include "rules/ArmyPlacement.h"
#include "rules/ArmyText.h"
#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::GameCatalog;

// The flag, six bombs, three sappers and twelve rank-3 zombies: 21 pieces besides the flag,
// for 60 of the 200.
Army Playable() {
  // The order of entries matters to the tests: the flag is entry 0, bombs are 1 to 6, sappers 7 to
  // 9 and rank 3 zombies 10 to 21. An entry added after them is therefore number 22, and tile 8,3
  // is still free.
  Army army;
  army.entries.push_back({0, 0, "BlueFlag"});
  for (int row = 0; row < 6; ++row) army.entries.push_back({row, 1, "Bomb"});
  for (int row = 0; row < 3; ++row) army.entries.push_back({row, 2, "Zombie9"});
  for (int row = 1; row < 9; ++row) army.entries.push_back({row, 0, "Zombie3"});
  for (int row = 3; row < 7; ++row) army.entries.push_back({row, 2, "Zombie3"});
  return army;
}

// Takes the army by value, so each case extends its own copy.
Army With(Army army, std::initializer_list<ArmyEntry> more) {
  for (const ArmyEntry& entry : more) army.entries.push_back(entry);
  return army;
}

TEST(ArmyCheckTest, AValidPlayableArmy) {
  const ArmyVerdict verdict = CheckArmy(Playable(), GameCatalog());
  EXPECT_TRUE(verdict.valid);
  EXPECT_TRUE(verdict.playable) << verdict.fault;
  EXPECT_EQ(verdict.fault, "");
  EXPECT_EQ(verdict.faultyEntry, -1);
  // Six bombs at 5, three sappers at 6 and twelve rank 3 zombies at 1 make 30 + 18 + 12 = 60; the
  // flag costs nothing.
  EXPECT_EQ(verdict.price, 6 * 5 + 3 * 6 + 12 * 1);
}

// Each case breaks a single limit, and the verdict must name the entry that broke it by index and
// by text.
TEST(ArmyCheckTest, EachRuleAndItsMessage) {
  // A Zombie15 costs 16, so twelve of them come to 192 and the thirteenth, entry 12 at 6,0, brings
  // the sum to 208.
  Army expensive;
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 2; ++column) expensive.entries.push_back({row, column, "Zombie15"});
  // Adds 11 cheap zombies to reach 32 pieces besides the flag for 71 of the budget, showing that a
  // large army passes when no limit is broken.
  Army full = Playable();
  for (int row = 7; row < 9; ++row) full.entries.push_back({row, 2, "Zombie3"});
  for (int row = 0; row < 9; ++row) full.entries.push_back({row, 3, "Zombie3"});
  struct Case {
    Army army;
    int faultyEntry;
    std::string fault;
  };
  const Case cases[] = {
      {With(Playable(), {{7, 3, "Zombie16"}}), 22, "7,3,Zombie16: no piece template of that name"},
      {With(Playable(), {{3, 2, "Zombie7"}}), 22, "3,2,Zombie7: tile used twice"},
      {With(Playable(), {{4, 4, "Zombie7"}}), 22, "4,4,Zombie7: not on the home area (rows 0 to 8, columns 0 to 3)"},
      {With(Playable(), {{9, 0, "Zombie7"}}), 22, "9,0,Zombie7: not on the home area (rows 0 to 8, columns 0 to 3)"},
      {With(Playable(), {{8, 3, "RedFlag"}}), 22, "8,3,RedFlag: a second flag"},
      {With(Playable(), {{8, 3, "Bomb"}}), 22, "8,3,Bomb: more than 6 bombs"},
      {With(Playable(), {{8, 3, "Zombie9"}}), 22, "8,3,Zombie9: more than 3 sappers"},
      {expensive, 12, "6,0,Zombie15: over the budget of 200 (208 so far)"},
      {full, -1, ""},
  };
  for (const Case& c : cases) {
    const ArmyVerdict verdict = CheckArmy(c.army, GameCatalog());
    EXPECT_EQ(verdict.fault, c.fault);
    EXPECT_EQ(verdict.faultyEntry, c.faultyEntry) << c.fault;
    EXPECT_EQ(verdict.valid, c.fault.empty()) << c.fault;
    EXPECT_EQ(verdict.playable, c.fault.empty()) << c.fault;
  }
}

TEST(ArmyCheckTest, ThePieceLimitCountsWhatNoTileRuleCatches) {
  // A board of other home columns than the usual four is not possible, so 37 pieces always
  // hit a tile rule first; with the tile rules kept, the 36 home tiles are the limit.
  Army army;
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column) army.entries.push_back({row, column, "Zombie3"});
  // Entry 0 stands at 0,0, so renaming it turns 36 zombies into a flag and 35 others without using
  // another tile.
  army.entries.front().name = "BlueFlag";
  EXPECT_TRUE(CheckArmy(army, GameCatalog()).playable);
  army.entries.push_back({0, 0, "Zombie3"});
  EXPECT_EQ(CheckArmy(army, GameCatalog()).fault, "0,0,Zombie3: tile used twice");
}

// Valid means that no entry breaks a limit; playable also asks for a flag and 20 other pieces.
// These armies are unfinished but not wrong, so the fault text is set while valid stays true.
TEST(ArmyCheckTest, ValidIsNotPlayable) {
  struct Case {
    Army army;
    std::string fault;
  };
  // Without entry 0 there are still 21 pieces, so the missing flag is the only thing to report.
  Army noFlag = Playable();
  noFlag.entries.erase(noFlag.entries.begin());
  Army small = Playable();
  // Keeps the flag and the next 19 entries, one short of the 20 needed.
  small.entries.resize(1 + 19);
  const Case cases[] = {
      {noFlag, "the army has no flag"},
      {small, "the army has 19 pieces besides the flag; 20 are needed"},
      {Army{{{0, 0, "BlueFlag"}}}, "the army has 0 pieces besides the flag; 20 are needed"},
  };
  for (const Case& c : cases) {
    const ArmyVerdict verdict = CheckArmy(c.army, GameCatalog());
    EXPECT_TRUE(verdict.valid) << c.fault;
    EXPECT_FALSE(verdict.playable) << c.fault;
    EXPECT_EQ(verdict.fault, c.fault);
  }
  small.entries.push_back({8, 3, "Zombie1"});
  EXPECT_TRUE(CheckArmy(small, GameCatalog()).playable) << "20 besides the flag is enough";
}

// The army has only nine pieces besides its flag, so validity alone is checked, not playability.
TEST(ArmyCheckTest, TheComputersArmyStandsRightAndMayHaveMoreSappers) {
  Army computer;
  computer.entries.push_back({4, 11, "RedFlag"});
  for (int row = 0; row < 9; ++row) computer.entries.push_back({row, 8, "Zombie9"});
  // The second value switches the sapper limit. Off, all nine sappers pass; on, the fourth one, at
  // 3,8, is the first at fault.
  const ArmyRules right{GameSide::RightSide, false};
  const ArmyVerdict verdict = CheckArmy(computer, GameCatalog(), right);
  EXPECT_TRUE(verdict.valid) << verdict.fault;
  EXPECT_EQ(CheckArmy(computer, GameCatalog(), {GameSide::RightSide, true}).fault, "3,8,Zombie9: more than 3 sappers");
  // The side also moves the home area: columns 0 to 3 are right for LeftSide and wrong for
  // RightSide.
  EXPECT_EQ(CheckArmy(Playable(), GameCatalog(), right).fault,
            "0,0,BlueFlag: not on the home area (rows 0 to 8, columns 8 to 11)");
}

// Four sappers outside the home area and two flags on one side pass here, although CheckArmy would
// refuse them.
TEST(ArmyCheckTest, AScenarioBoardChecksNamesAndTilesOnly) {
  const PieceCatalog catalog = GameCatalog();
  Army left{{{0, 0, "BlueFlag"}, {4, 6, "Zombie9"}, {4, 7, "Zombie9"}, {4, 8, "Zombie9"}, {4, 9, "Zombie9"}}};
  Army right{{{0, 11, "RedFlag"}, {0, 10, "RedFlag"}}};
  EXPECT_EQ(CheckBoard(left, right, catalog), "");
  // Tiles are compared across both armies. LeftSide is read first, so the second user of 4,6 is
  // RightSide's piece, and the message names that side.
  EXPECT_EQ(CheckBoard(left, Army{{{4, 6, "Zombie3"}}}, catalog), "RightSide 4,6,Zombie3: tile used twice");
  EXPECT_EQ(CheckBoard(Army{{{1, 0, "Zombie99"}}}, right, catalog),
            "LeftSide 1,0,Zombie99: no piece template of that name");
  EXPECT_EQ(CheckBoard(Army{{{9, 0, "Zombie3"}}}, right, catalog), "LeftSide 9,0,Zombie3: the tile is off the board");
}

TEST(ArmyCheckTest, PlacingArmiesOnAPosition) {
  const PieceCatalog catalog = GameCatalog();
  Position position;
  // PlaceArmy adds to the position it is given, so two calls fill one board; an empty string means
  // success.
  EXPECT_EQ(PlaceArmy(position, Army{{{0, 0, "BlueFlag"}, {4, 3, "Zombie15"}}}, catalog, GameSide::LeftSide), "");
  // An army received online stands mirrored on the far half.
  EXPECT_EQ(PlaceArmy(position, Army{{{0, 0, "BlueFlag"}, {4, 3, "Bomb"}}}, catalog, GameSide::RightSide, true), "");
  EXPECT_EQ(ToText(position.At(Square(0, 0))), "LF");
  EXPECT_EQ(ToText(position.At(Square(4, 3))), "L15");
  EXPECT_EQ(ToText(position.At(Square(0, 11))), "RF");
  EXPECT_EQ(ToText(position.At(Square(4, 8))), "RB");
  EXPECT_EQ(position.Zombies(GameSide::LeftSide, 15), 1);
  // Not mirrored this time, so 4,3 is the tile that LeftSide's Zombie15 already holds.
  EXPECT_EQ(PlaceArmy(position, Army{{{4, 3, "Zombie2"}}}, catalog, GameSide::RightSide),
            "4,3,Zombie2: tile used twice");
  EXPECT_EQ(PlaceArmy(position, Army{{{5, 3, "Zombie16"}}}, catalog, GameSide::RightSide),
            "5,3,Zombie16: no piece template of that name");
}

// The reader skips comments and blank lines, trims spaces around fields, and accepts both a
// carriage return and a last line without a newline.
TEST(ArmyTextTest, ReadsEntriesAndNamesTheFaultyLine) {
  Army army;
  std::string error;
  ASSERT_TRUE(ParseArmyText("# the built-in army\n\n0,0,BlueFlag\r\n 4,3 , Zombie15 \n8,3,Bomb", army, error)) << error;
  EXPECT_EQ(army.entries, (std::vector<ArmyEntry>{{0, 0, "BlueFlag"}, {4, 3, "Zombie15"}, {8, 3, "Bomb"}}));
  EXPECT_EQ(ToArmyText(army), "0,0,BlueFlag\n4,3,Zombie15\n8,3,Bomb\n");
  // What ToArmyText writes must read back as the same entries; comments and spacing are not kept.
  Army again;
  ASSERT_TRUE(ParseArmyText(ToArmyText(army), again, error));
  EXPECT_EQ(again, army);

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0,0,BlueFlag\n4,3\n", "line 2 \"4,3\": expected row,column,name"},
      {"0,0,BlueFlag,x\n", "line 1 \"0,0,BlueFlag,x\": expected row,column,name"},
      {"0,4,Bomb\n", "line 1 \"0,4,Bomb\": the tile is not on the home area (rows 0 to 8, columns 0 to 3)"},
      {"9,0,Bomb\n", "line 1 \"9,0,Bomb\": the tile is not on the home area (rows 0 to 8, columns 0 to 3)"},
      {"-1,0,Bomb\n", "line 1 \"-1,0,Bomb\": the tile is not on the home area (rows 0 to 8, columns 0 to 3)"},
      {"0,0,Blue Flag\n", "line 1 \"0,0,Blue Flag\": a piece name is letters and digits only"},
      {"0,0,\n", "line 1 \"0,0,\": expected row,column,name"},
      {"# x\n0,0,Bomb\n0,0,Zombie3\n", "line 3 \"0,0,Zombie3\": the tile already holds a piece"},
  };
  // The error string is shared by all cases, so each refusal must write its own message or the
  // previous one would be compared.
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseArmyText(c.text, army, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }

  // The line of an entry that a later check finds at fault, counted as the reader counts.
  const char* text = "# the built-in army\n\n0,0,BlueFlag\r\n  # more\n 4,3 , Zombie15 \n8,3,Bomb";
  EXPECT_EQ(LineOfEntry(text, 0), 3);
  EXPECT_EQ(LineOfEntry(text, 1), 5);
  EXPECT_EQ(LineOfEntry(text, 2), 6);
}

}  // namespace
}  // namespace horde::rules
