// Leaving the editor with an army that is not the saved one: Back asks "Save this army?",
// and whatever the answer, a match plays only the saved army. The main screen says why its
// start buttons are greyed, under them and on a hover.

#include <gtest/gtest.h>

#include "armies/SavedStrategy.h"
#include "menu/DisabledHint.h"
#include "menu/UnsavedArmy.h"
#include "tests/game/EditorFixture.h"

namespace horde {
namespace {

class UnsavedArmyTest : public EditorFixture {
 protected:
  void SetUp() override {
    PreferenceStore::Shared().DeleteAll();
    OpenMenu();
    OpenEditScreen();
  }
  void Press(const std::string& button) { ASSERT_TRUE(game->ClickWidget(button)) << button; }
  bool Shown(const std::string& name) { return Element(name)->ActiveInHierarchy(); }
  MenuScreens Screen() { return Globals::Instance()->CurrentScreen(); }
  rules::Army Stored() { return SavedStrategy::Read(PreferenceStore::Shared()); }
  /// Rests the pointer on the middle of a widget, pressing nothing.
  void Hover(const std::string& name) {
    const Rect r = Element(name)->GetComponent<Widget>()->CanvasRect();
    const Vector2 screen = game->GetEngine().GetCamera().CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
    game->DragWorld(game->GetEngine().GetCamera().ScreenToWorld(screen));
    game->Advance(2);
  }
};

TEST_P(UnsavedArmyTest, BackWithTheSavedArmyOnTheBoardAsksNothing) {
  Press("Btn_EditBack");
  EXPECT_FALSE(Shown(UnsavedArmy::WINDOW)) << "first run: the flag alone is what the menu shows";
  EXPECT_EQ(Screen(), MenuScreens::Main);

  // Pieces moved and put back, or placed in another order, are still the saved army.
  OpenEditScreen();
  Buy("Btn_Zombie3", 2, 1);
  Buy("Btn_Bomb", 5, 3);
  Press("Btn_EditSave");
  OpenEditScreen();
  Move(2, 1, 7, 0);
  Move(7, 0, 2, 1);
  Press("Btn_EditBack");
  EXPECT_FALSE(Shown(UnsavedArmy::WINDOW));
  EXPECT_EQ(Screen(), MenuScreens::Main);
}

TEST_P(UnsavedArmyTest, EachAnswerOfTheQuestion) {
  Buy("Btn_Zombie3", 2, 1);
  Press("Btn_EditSave");
  const rules::Army saved = Stored();
  const int savedMoney = Money();

  struct Case {
    const char* answer;  // a button of the window, or "Escape"
    MenuScreens screen;
    bool boardKept;  // the changed board stays; else the saved army is back on it
    bool stored;     // the changed board is now the saved army
  };
  const Case cases[] = {
      {"Btn_SaveArmyCancel", MenuScreens::Edit, true, false},
      {"Escape", MenuScreens::Edit, true, false},
      {"Btn_SaveArmyDiscard", MenuScreens::Main, false, false},
      {"Btn_SaveArmyYes", MenuScreens::Main, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (Screen() != MenuScreens::Edit) OpenEditScreen();
    Buy("Btn_Zombie5", 6, 2);
    const rules::Army changed = StrategyEditor::BoardArmy();
    const int money = Money();
    Press("Btn_EditBack");
    ASSERT_TRUE(Shown(UnsavedArmy::WINDOW));
    EXPECT_EQ(TextOf("SaveArmyTxt"), "Save this army?");
    EXPECT_EQ(Screen(), MenuScreens::Edit) << "nothing is left while it asks";
    if (std::string(c.answer) == "Escape")
      game->PressKey(Key::Escape);
    else
      Press(c.answer);
    game->Advance();
    EXPECT_FALSE(Shown(UnsavedArmy::WINDOW));
    EXPECT_EQ(Screen(), c.screen);
    EXPECT_EQ(StrategyEditor::BoardArmy() == changed, c.boardKept);
    if (!c.boardKept) {
      EXPECT_EQ(StrategyEditor::BoardArmy(), saved);
      EXPECT_EQ(Money(), savedMoney) << "the saved army is paid as the menu pays it";
      EXPECT_EQ(TextOf("ZombiesLeftText"), "1 / 20");
    } else {
      EXPECT_EQ(Money(), money);
    }
    EXPECT_EQ(Stored() == saved, !c.stored);
    if (c.boardKept && c.screen == MenuScreens::Edit) Sell(6, 2);  // back to the saved board
  }
}

TEST_P(UnsavedArmyTest, ARandomArmyLeftWithBackIsNeverPlayedUnsaved) {
  // The first run: nothing saved, so the start buttons are greyed and the hint says why.
  Press("Btn_RandomArmy");
  EXPECT_TRUE(Pressable("SingleBtn"));
  Press("Btn_EditBack");
  Press("Btn_SaveArmyDiscard");
  EXPECT_EQ(Pieces(), 1u) << "the flag alone, as saved";
  EXPECT_FALSE(Pressable("SingleBtn"));
  EXPECT_FALSE(Pressable("MultiBtn"));
  EXPECT_TRUE(Shown("Txt_StartHint"));

  // Saved this time: it plays, and it is still there after the match.
  OpenEditScreen();
  Press("Btn_RandomArmy");
  const rules::Army army = StrategyEditor::BoardArmy();
  Press("Btn_EditBack");
  Press("Btn_SaveArmyYes");
  EXPECT_TRUE(Pressable("SingleBtn"));
  EXPECT_FALSE(Shown("Txt_StartHint"));
  Press("SingleBtn");
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game->Advance(2);
  ASSERT_TRUE(game->ClickWidget("PauseBtn"));
  ASSERT_TRUE(game->ClickWidget("Btn_Quit"));
  ASSERT_TRUE(game->StepUntil(600, [&] {
    return game->GetEngine().ActiveSceneName() == "Main_Scene" && MenuLogic::Instance() &&
           Globals::Instance()->CurrentScreen() == MenuScreens::Main;
  }));
  game->Advance(2);
  EXPECT_EQ(SavedStrategy::Accept(StrategyEditor::BoardArmy(), Editor().Catalog()).army.entries.size(),
            army.entries.size());
  EXPECT_TRUE(Pressable("SingleBtn"));
  EXPECT_FALSE(UnsavedArmy::Differs());
}

TEST_P(UnsavedArmyTest, AGreyedStartButtonSaysWhyOnAHover) {
  Press("Btn_EditBack");
  ASSERT_FALSE(Pressable("SingleBtn"));
  EXPECT_TRUE(Shown("Txt_StartHint"));
  EXPECT_EQ(TextOf("Txt_StartHint"), "Build and save an army first: the flag and at least 20 pieces");
  EXPECT_FALSE(Shown(DisabledHint::WINDOW));
  for (const char* button : {"SingleBtn", "MultiBtn"}) {
    SCOPED_TRACE(button);
    Hover(button);
    ASSERT_TRUE(Shown(DisabledHint::WINDOW));
    EXPECT_EQ(TextOf(DisabledHint::TEXT), TextOf("Txt_StartHint"));
    const Rect under = Element(button)->GetComponent<Widget>()->CanvasRect();
    const Rect hint = Element(DisabledHint::WINDOW)->GetComponent<Widget>()->CanvasRect();
    EXPECT_NEAR(hint.x, under.x, 1);
    EXPECT_GE(hint.y, under.y + under.h) << "just under its button";
  }
  Hover("Input_Username");
  EXPECT_FALSE(Shown(DisabledHint::WINDOW)) << "the hint goes with the pointer";

  // With a playable army saved the buttons light up and nothing says they are greyed.
  OpenEditScreen();
  Press("Btn_RandomArmy");
  Press("Btn_EditSave");
  EXPECT_FALSE(Shown("Txt_StartHint"));
  Hover("SingleBtn");
  EXPECT_FALSE(Shown(DisabledHint::WINDOW));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnsavedArmyTest, ::testing::Values(EditPath::Pointer, EditPath::Keyboard), PathName);

}  // namespace
}  // namespace horde
