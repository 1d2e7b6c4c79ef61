// The edit screen's saved-army list and its buttons, pressed as a player presses them: save
// the board under a typed name, choose, load, rename and delete (which asks first); the list
// in natural order a page at a time; a random army; an army exported to a file and imported
// back from the folder's list of files, and an import that names its faulty line.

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

// Drives the edit screen's army panel through the running game: tests press named widgets, then
// compare the panel's notice and rows with the preference store, the board and the files on disk.
// Buying and selling change the board, saving and exporting copy it out, and loading and importing
// put it back with the money to match. The tests share the process-wide preference store, so each
// starts by emptying it. Within a test the steps build on each other, since the chosen row, the
// typed name and the board carry over from one press to the next.
class ArmiesPanelTest : public EditorFixture {
 protected:
  // The store is emptied before the menu opens, so neither the board nor the list can start from
  // what an earlier test saved.
  void SetUp() override {
    PreferenceStore::Shared().DeleteAll();
    OpenMenu();
    OpenEditScreen();
  }
  ArmiesPanel& Panel() { return *FindObjectOfType<ArmiesPanel>(); }
  void TypeName(const std::string& name) {
    Element("Input_ArmyName")->GetComponent<InputField>()->SetText(name);
    game->Advance();
  }
  // A failed assertion here ends only this helper; the calling test goes on to its next line.
  void Press(const std::string& button) { ASSERT_TRUE(game->ClickWidget(button)) << button; }
  // Gives the first label among the row's children, or an empty string if there is none. The
  // chosen row's text carries a "> " mark, so compare rows with that in mind.
  std::string RowText(int row) {
    for (SceneObject* child : Element("Btn_ArmyRow" + std::to_string(row))->Children())
      if (auto* label = child->GetComponent<Text>()) return label->GetText();
    return "";
  }
  bool Shown(const std::string& name) { return Element(name)->ActiveInHierarchy(); }

  // Must stay declared before dataHome, whose initializer reads its path. Both exist before SetUp
  // runs, so the menu opens with the variable already set.
  ScratchFolder data;
  ScopedEnvironment dataHome{"XDG_DATA_HOME", data.Path().string()};
};

TEST_P(ArmiesPanelTest, SaveChooseLoadRenameDelete) {
  Buy("Btn_Zombie15", 3, 2);
  TypeName("Zoë's \"attack\"");
  Press("Btn_ArmySave");
  EXPECT_EQ(Panel().Notice(), "Saved \"Zoë's \"attack\"\"");
  const rules::Army saved = StrategyEditor::BoardArmy();
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("3,2")) << "the match's army is saved apart";

  // With the tile emptied, the later load can only get the Zombie15 back from the saved army.
  Sell(3, 2);
  game->Advance();
  TypeName("Empty");
  Press("Btn_ArmySave");
  ASSERT_EQ(NamedArmies(PreferenceStore::Shared()).Names().size(), 2u);

  Press("Btn_ArmyRow2");  // names in natural order: "Empty", then "Zoë's ..."
  EXPECT_EQ(Panel().Selected(), "Zoë's \"attack\"");
  Press("Btn_ArmyLoad");
  EXPECT_EQ(StrategyEditor::BoardArmy(), saved);
  // Zombie15 costs 16, so loading leaves 184 of the 200.
  EXPECT_EQ(Money(), 200 - 16);
  EXPECT_EQ(TextOf("ZombiesLeftText"), "1 / 20");

  // Rename acts on the chosen army and takes the typed name. "Défense" sorts before "Empty", so
  // the army moves from row 2 to row 1.
  TypeName("Défense");
  Press("Btn_ArmyRename");
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names(), (std::vector<std::string>{"Défense", "Empty"}));
  Press("Btn_ArmyRow1");
  EXPECT_EQ(Panel().Selected(), "Défense");
  Press("Btn_ArmyDelete");
  ASSERT_TRUE(Shown("DeleteArmyWindow")) << "deleting asks first";
  EXPECT_EQ(TextOf("DeleteArmyTxt"), "Delete the saved army \"Défense\"?");
  Press("Btn_DeleteArmyNo");
  EXPECT_FALSE(Shown("DeleteArmyWindow"));
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names().size(), 2u) << "Cancel keeps it";
  // The army is still chosen after the cancelled delete, so no row is pressed again.
  Press("Btn_ArmyDelete");
  game->PressKey(Key::Escape);
  game->Advance();
  EXPECT_FALSE(Shown("DeleteArmyWindow")) << "Escape answers no";
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names().size(), 2u);
  Press("Btn_ArmyDelete");
  Press("Btn_DeleteArmyYes");
  EXPECT_FALSE(Shown("DeleteArmyWindow"));
  EXPECT_EQ(NamedArmies(PreferenceStore::Shared()).Names(), (std::vector<std::string>{"Empty"}));
  EXPECT_EQ(RowText(1), "Empty");
  EXPECT_FALSE(Element("Btn_ArmyRow2")->ActiveSelf()) << "an empty row is not shown";

  TypeName("   ");
  Press("Btn_ArmySave");
  EXPECT_EQ(Panel().Notice(), "an army needs a name");
}

TEST_P(ArmiesPanelTest, RandomArmyFillsTheBoardWithAPlayableArmy) {
  // Starts empty, so the first press is compared with an army of no entries and later ones with
  // the press before.
  rules::Army previous;
  for (int press = 0; press < 3; ++press) {
    Press("Btn_RandomArmy");
    const rules::Army army = StrategyEditor::BoardArmy();
    const rules::ArmyVerdict verdict = rules::CheckArmy(army, Editor().Catalog());
    EXPECT_TRUE(verdict.playable) << verdict.fault;
    EXPECT_GE(200 - Money(), rules::RANDOM_ARMY_MIN_SPENT);
    // The money the screen took must equal the price the rules work out for the same board.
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
  // The two dots, the slash and the space of "../my army" each become an underscore, which keeps
  // the file inside the armies folder.
  const std::string path = ArmyTransfer::Folder() + "/___my_army.txt";
  EXPECT_EQ(Panel().Notice(), "Exported to the armies folder as ___my_army.txt");
  EXPECT_EQ(ReadWholeFile(path), "0,0,BlueFlag\n5,1,Bomb\n8,3,Zombie9\n");

  // Puts another army on the board, so that the import below has something to replace.
  Press("Btn_RandomArmy");
  WriteWholeFile(ArmyTransfer::Folder() + "/bad.txt", "0,0,BlueFlag\n# two of them\n5,1,BlueFlag\n");
  WriteWholeFile(ArmyTransfer::Folder() + "/notes.md", "not an army file");
  Press("Btn_ArmyImport");
  ASSERT_TRUE(Panel().ShowsFiles()) << "Import shows the folder's army files to pick from";
  EXPECT_TRUE(Shown("TitleArmyFiles"));
  EXPECT_FALSE(Shown("TitleArmies"));
  EXPECT_EQ(Panel().Entries(), (std::vector<std::string>{"___my_army.txt", "bad.txt"}));
  EXPECT_EQ(RowText(1), "___my_army.txt");
  Press("Btn_ArmyRow1");
  EXPECT_FALSE(Panel().ShowsFiles()) << "the list shows the saved armies again";
  EXPECT_EQ(StrategyEditor::BoardArmy(), army);
  // The bomb costs 5 and Zombie9 costs 6, leaving 189; the flag is free.
  EXPECT_EQ(Money(), 200 - 5 - 6);
  EXPECT_EQ(Panel().Notice(), "Imported ___my_army.txt");

  Press("Btn_ArmyImport");
  Press("Btn_ArmyRow2");
  EXPECT_EQ(Panel().Notice(), "line 3 \"5,1,BlueFlag\": a second flag");
  EXPECT_EQ(StrategyEditor::BoardArmy(), army) << "a refused import changes nothing";
  EXPECT_TRUE(Panel().ShowsFiles()) << "another file can be picked";
  Press("Btn_ArmyImport");
  EXPECT_FALSE(Panel().ShowsFiles()) << "Import again goes back";
}

TEST_P(ArmiesPanelTest, AnEmptyArmiesFolderIsSaidNotListed) {
  Press("Btn_ArmyImport");
  EXPECT_FALSE(Panel().ShowsFiles());
  EXPECT_EQ(Panel().Notice(), "There are no army files (.txt) in the armies folder");
}

TEST_P(ArmiesPanelTest, TheListIsInNaturalOrderAPageAtATime) {
  // Twelve armies: two pages of the panel's six rows.
  const std::vector<std::string> typed = {"army10", "army2", "Army1",  "army11", "b",       "army3",
                                          "army20", "a",     "army12", "army9",  "army01x", "army100"};
  NamedArmies armies(PreferenceStore::Shared());
  // These go straight into the store, past the panel; the save of "army4" through the panel then
  // has to bring all thirteen into its list.
  for (const std::string& name : typed) ASSERT_EQ(armies.Save(name, StrategyEditor::BoardArmy()), "");
  TypeName("army4");
  Press("Btn_ArmySave");
  // Numbers compare by value and letter case is ignored: "army9" comes before "army10", "army100"
  // after "army20", and "army01x" counts as 1, between "Army1" and "army2".
  const std::vector<std::string> expected = {"a",      "Army1",  "army01x", "army2",  "army3",   "army4", "army9",
                                             "army10", "army11", "army12",  "army20", "army100", "b"};
  EXPECT_EQ(Panel().Entries(), expected);
  // Thirteen armies at six rows a page make pages of 6, 6 and 1.
  EXPECT_EQ(TextOf("Txt_ArmiesPage"), "page 1 of 3");
  EXPECT_EQ(RowText(1), "a");
  EXPECT_EQ(RowText(6), "> army4") << "the army just saved is the chosen one";
  Press("Btn_ArmiesNext");
  EXPECT_EQ(TextOf("Txt_ArmiesPage"), "page 2 of 3");
  EXPECT_EQ(RowText(1), "army9");
  // Row 4 of page 2 is the tenth entry, six from the first page plus four.
  Press("Btn_ArmyRow4");
  EXPECT_EQ(Panel().Selected(), "army12") << "a row on the second page chooses the army shown there";
  Press("Btn_ArmiesNext");
  // The first press reached page 3, so this one has nowhere to go and must leave the page as it
  // is.
  Press("Btn_ArmiesNext");
  EXPECT_EQ(TextOf("Txt_ArmiesPage"), "page 3 of 3") << "no page past the last";
  EXPECT_EQ(RowText(1), "b");
  EXPECT_FALSE(Element("Btn_ArmyRow2")->ActiveSelf());
}

// Each test above runs once for each value listed here, so for the pointer path alone.
INSTANTIATE_TEST_SUITE_P(Paths, ArmiesPanelTest, ::testing::Values(EditPath::Pointer), PathName);

}  // namespace
}  // namespace horde
