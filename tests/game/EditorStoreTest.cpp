// The saved army between menu visits: saving and opening the menu again gives the same army
// and money; Back with a changed board asks, and Discard puts the saved one back; a damaged or hand-edited store loads
// what is valid, names each entry it left out, and writes nothing back.

#include <algorithm>

#include "armies/SavedStrategy.h"
#include "tests/game/EditorFixture.h"

namespace horde {
namespace {

class EditorStoreTest : public EditorFixture {
 protected:
  void SetUp() override { PreferenceStore::Shared().DeleteAll(); }
  static rules::Army Sorted(rules::Army army) {
    std::sort(army.entries.begin(), army.entries.end(), [](const auto& a, const auto& b) {
      return std::tie(a.row, a.column, a.name) < std::tie(b.row, b.column, b.name);
    });
    return army;
  }
};

TEST_P(EditorStoreTest, SavedArmyComesBackWithItsMoney) {
  OpenMenu();
  OpenEditScreen();
  Buy("Btn_Zombie15", 3, 2);
  Buy("Btn_Bomb", 8, 3);
  Move(0, 0, 4, 0);  // the flag too
  Buy("Btn_Zombie9", 0, 0);
  const rules::Army army = StrategyEditor::BoardArmy();
  const int money = Money();
  ASSERT_EQ(money, 200 - 16 - 5 - 6);
  ASSERT_TRUE(game->ClickWidget("Btn_EditSave"));
  EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
  EXPECT_EQ(PreferenceStore::Shared().GetString("8,3"), "Bomb");
  EXPECT_EQ(PreferenceStore::Shared().GetString("0,1", "x"), "") << "all 36 keys are written";

  OpenMenu();
  EXPECT_EQ(Sorted(StrategyEditor::BoardArmy()), Sorted(army));
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(TextOf("Txt_CurrMoney"), std::to_string(money));
  EXPECT_EQ(TextOf("ZombiesLeftText"), "3 / 20");

  // Back with a changed board asks; Discard leaves the saved army on the board, unsaved
  // changes gone, and the next visit shows the same.
  OpenEditScreen();
  Sell(3, 2);
  ASSERT_TRUE(game->ClickWidget("Btn_EditBack"));
  ASSERT_TRUE(Element("SaveArmyWindow")->ActiveSelf());
  ASSERT_TRUE(game->ClickWidget("Btn_SaveArmyDiscard"));
  EXPECT_EQ(Globals::Instance()->CurrentScreen(), MenuScreens::Main);
  EXPECT_EQ(NameAt(3, 2), "Zombie15") << "the saved army is back at once";
  EXPECT_EQ(Money(), money);
  OpenMenu();
  EXPECT_EQ(NameAt(3, 2), "Zombie15");
}

TEST_P(EditorStoreTest, CountersStartFromTheLoadedBoardAtEveryMenuOpening) {
  auto& store = PreferenceStore::Shared();
  store.SetString("0,0", "BlueFlag");
  store.SetString("1,0", "Bomb");
  OpenMenu();
  // As if a match had left other counts in this engine before the menu opened again; the main
  // screen shows, so the shop's buttons are hidden.
  StrategyEditor::NumOfBombs = 5;
  StrategyEditor::NumOfSappers = 3;
  MenuLogic::Instance()->LoadStrategy();  // onto the board again: a second bomb and flag are refused
  EXPECT_EQ(StrategyEditor::NumOfBombs, 1);
  EXPECT_EQ(StrategyEditor::NumOfSappers, 0);
  EXPECT_TRUE(Pressable("Btn_Zombie9"));
}

TEST_P(EditorStoreTest, DamagedStoreLoadsWhatIsValidAndNamesTheRest) {
  auto& store = PreferenceStore::Shared();
  store.SetString("0,0", "Zombie4");  // the fallback flag cannot go here
  store.SetString("0,1", "Zombie77");
  store.SetString("0,4", "Bomb");  // a key outside the home area
  for (int row = 0; row < 7; ++row) store.SetString(SavedStrategy::Key(row, 2), "Bomb");
  store.SetString("2,0", "BlueFlag");
  store.SetString("3,0", "BlueFlag");
  store.SetString("4,0", "Bomb'); --");
  const rules::Army stored = SavedStrategy::Read(store);
  OpenMenu();

  EXPECT_EQ(NameAt(0, 0), "Zombie4");
  EXPECT_EQ(PieceAt(0, 1), nullptr);
  EXPECT_EQ(NameAt(2, 0), "BlueFlag");
  EXPECT_EQ(PieceAt(3, 0), nullptr);
  EXPECT_EQ(NameAt(5, 2), "Bomb");
  EXPECT_EQ(PieceAt(6, 2), nullptr);
  EXPECT_EQ(Pieces(), 1u + 1u + 6u);
  EXPECT_EQ(Money(), 200 - 2 - 6 * 5);
  EXPECT_FALSE(Pressable("Btn_Bomb"));
  EXPECT_FALSE(Pressable("Btn_Flag"));
  EXPECT_EQ(StrategyEditor::NumOfBombs, 6) << "the counts are those of the loaded board";
  EXPECT_TRUE(StrategyEditor::HasFlag);

  ASSERT_TRUE(Element("ErrorWindow")->ActiveInHierarchy()) << "the menu names what it left out";
  const std::string notice = TextOf("ErrorTxt");
  for (const char* named : {"0,1,Zombie77: no piece template of that name", "0,4,Bomb: not on the home area",
                            "3,0,BlueFlag: a second flag", "6,2,Bomb: more than 6 bombs"})
    EXPECT_NE(notice.find(named), std::string::npos) << named << " in " << notice;
  EXPECT_EQ(SavedStrategy::Read(store), stored) << "nothing is written back until the player saves";
}

TEST_P(EditorStoreTest, AnArmySavedWithItsFlagLastIsPlayableOnceLoaded) {
  auto& store = PreferenceStore::Shared();
  for (int i = 0; i < 20; ++i) store.SetString(SavedStrategy::Key(i / 4, i % 4), "Zombie3");
  store.SetString("8,3", "BlueFlag");
  OpenMenu();
  EXPECT_EQ(TextOf("ZombiesLeftText"), "20 / 20");
  EXPECT_TRUE(Pressable("SingleBtn"));
  EXPECT_EQ(Money(), 180);
  EXPECT_FALSE(Element("ErrorWindow")->ActiveInHierarchy()) << "nothing was left out";
}

INSTANTIATE_TEST_SUITE_P(Paths, EditorStoreTest, ::testing::Values(EditPath::Pointer, EditPath::Keyboard), PathName);

}  // namespace
}  // namespace horde
