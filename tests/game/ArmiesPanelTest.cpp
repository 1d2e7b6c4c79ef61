// The edit screen's saved-army list and its buttons, pressed as a player presses them: save
// the board under a typed name, choose, load, rename and delete; a random army; an army
// exported to a file and imported back, and an import that names its faulty line.

#include <gtest/gtest.h>

#include "menu/ArmiesPanel.h"
#include "menu/ArmyTransfer.h"
#include "menu/NamedArmies.h"
#include "rules/ArmyCheck.h"
#include "rules/RandomArmy.h"
#include "tests/game/EditorFixture.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Drives the edit screen through its widgets, then checks the board, the money, the notice and the
// stored armies. Each test starts with an emptied preference store and the edit screen open.
// TypeName fills the name field that the save, rename, export and import buttons then use, so it
// has to come before the Press. Exported files go to the folder ArmyTransfer names, while
// XDG_DATA_HOME points at a scratch folder.
class ArmiesPanelTest : public EditorFixture {
 protected:
  void SetUp() override {
    // Emptied before the menu opens: armies left in the shared store would shift the rows and
    // counts the tests rely on.
    PreferenceStore::Shared().DeleteAll();
    OpenMenu();
    OpenEditScreen();
  }
  ArmiesPanel& Panel() { return *FindObjectOfType<ArmiesPanel>(); }
  void TypeName(const std::string& name) {
    Element("Input_ArmyName")->GetComponent<InputField>()->SetText(name);
    game->Advance();
  }
  // A failed ASSERT_TRUE leaves only this helper, so the test itself goes on after a button that
  // could not be pressed.
  void Press(const std::string& button) { ASSERT_TRUE(game->ClickWidget(button)) << button; }

  ScratchFolder data;
  // Must stay below `data`: members are initialised in declaration order and this one reads its
  // path.
  ScopedEnvironment dataHome{"XDG_DATA_HOME", data.Path().string()};
};

TEST_P(ArmiesPanelTest, SaveChooseLoadRenameDelete) {
  Buy("Btn_Zombie15", 3, 2);
  TypeName("Zoë's \"attack\"");
  Press("Btn_ArmySave");
  EXPECT_EQ(Panel().Notice(), "Saved \"Zoë's \"attack\"\"");
  const rules::Army saved = StrategyEditor::BoardArmy();
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("3,2")) << "the match's army is saved apart";

  // The board changes before the second save, so the load below has to bring the zombie back.
  Sell(3, 2);
  game->Advance();
  TypeName("Empty");
  Press("Btn_ArmySave");
  ASSERT_EQ(NamedArmies(PreferenceStore::Shared()).Names().size(), 2u);

  Press("Btn_ArmyRow2");  // names in byte order: "Empty", then "Zoë's ..."
  EXPECT_EQ(Panel().Selected(), "Zoë's \"attack\"");
  Press("Btn_ArmyLoad");
  EXPECT_EQ(StrategyEditor::BoardArmy(), saved);
  EXPECT_EQ(Money(), 200 - 16);
  EXPECT_EQ(TextOf("ZombiesLeftText"), "1 / 20");

  TypeName("Défense");
  Press("Btn_ArmyRename");
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names(), (std::vector<std::string>{"Défense", "Empty"}));
  // The rename moved the army to the first row, as D sorts before E, so row 2 now holds "Empty".
  Press("Btn_ArmyRow2");
  Press("Btn_ArmyDelete");
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names(), (std::vector<std::string>{"Défense"}));
  EXPECT_FALSE(Element("Btn_ArmyRow2")->ActiveSelf()) << "an empty row is not shown";

  TypeName("   ");
  Press("Btn_ArmySave");
  EXPECT_EQ(Panel().Notice(), "an army needs a name");
}

TEST_P(ArmiesPanelTest, RandomArmyFillsTheBoardWithAPlayableArmy) {
  rules::Army previous;
  for (int press = 0; press < 3; ++press) {
    Press("Btn_RandomArmy");
    const rules::Army army = StrategyEditor::BoardArmy();
    const rules::ArmyVerdict verdict = rules::CheckArmy(army, Editor().Catalog());
    EXPECT_TRUE(verdict.playable) << verdict.fault;
    EXPECT_GE(200 - Money(), rules::RANDOM_ARMY_MIN_SPENT);
    EXPECT_EQ(200 - Money(), verdict.price);
    EXPECT_TRUE(Pressable("SingleBtn"));
    EXPECT_NE(army, previous);
    previous = army;
  }
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("0,0")) << "saved only when the player saves";
}

TEST_P(ArmiesPanelTest, ExportThenImportAndAFaultyFile) {
  Buy("Btn_Bomb", 5, 1);
  Buy("Btn_Zombie9", 8, 3);
  const rules::Army army = StrategyEditor::BoardArmy();
  TypeName("../my army");
  Press("Btn_ArmyExport");
  // The two dots, the slash and the space each become an underscore, so the file lands in the
  // armies folder itself and not above it.
  const std::string path = ArmyTransfer::Folder() + "/___my_army.txt";
  EXPECT_EQ(Panel().Notice(), "Exported to the armies folder as ___my_army.txt");
  EXPECT_EQ(ReadWholeFile(path), "0,0,BlueFlag\n5,1,Bomb\n8,3,Zombie9\n");

  // Replaces the board so that the import has something to restore; the name field still holds
  // "../my army", which leads back to the same file.
  Press("Btn_RandomArmy");
  Press("Btn_ArmyImport");
  EXPECT_EQ(StrategyEditor::BoardArmy(), army);
  EXPECT_EQ(Money(), 200 - 5 - 6);

  WriteWholeFile(ArmyTransfer::Folder() + "/bad.txt", "0,0,BlueFlag\n# two of them\n5,1,BlueFlag\n");
  TypeName("bad");
  Press("Btn_ArmyImport");
  EXPECT_EQ(Panel().Notice(), "line 3 \"5,1,BlueFlag\": a second flag");
  EXPECT_EQ(StrategyEditor::BoardArmy(), army) << "a refused import changes nothing";
  TypeName("missing");
  Press("Btn_ArmyImport");
  EXPECT_EQ(Panel().Notice(), "There is no missing.txt in the armies folder");
}

INSTANTIATE_TEST_SUITE_P(Paths, ArmiesPanelTest, ::testing::Values(EditPath::Pointer), PathName);

}  // namespace
}  // namespace horde
