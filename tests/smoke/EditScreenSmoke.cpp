// The edit screen on the real desktop backend under Xvfb, driven by SDL's own mouse events:
// a full army, a piece in the middle of its drag, the bomb button shown disabled at its limit,
// a bought piece's image following the pointer, the keyboard's cursor, the saved armies beside
// the board and the questions of a delete and of a changed army. The pictures stay in the
// test's output folder for a person to look at.

#include "armies/SoldierManager.h"
#include "board/TileManager.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "presentation/Globals.h"
#include "tests/smoke/DesktopFixture.h"

namespace horde {
namespace {

class EditScreenSmoke : public DesktopFixture {
 protected:
  EditScreenSmoke() : DesktopFixture("edit") {}
  void SetUp() override { OpenMenu(); }
  Vector2 ScreenOf(float x, float y) { return engine->GetCamera().WorldToScreen({x, y}); }
  Vector2 TileScreen(int row, int column) {
    const Vector3 at = TileManager::Instance()->TileAt(row, column)->Position();
    return ScreenOf(at.x, at.y);
  }
  bool Pressable(const std::string& name) {
    return Globals::Instance()->StageObject(name)->GetComponent<Button>()->Interactable();
  }
};

TEST_F(EditScreenSmoke, FullArmyDragAndTheButtonsAtTheirLimits) {
  Click("Btn_Edit");
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 36u);
  EXPECT_FALSE(Pressable("Btn_Bomb")) << "six bombs stand on the board";
  EXPECT_FALSE(Pressable("Btn_Flag"));
  Shot("full_army");

  // A piece in the middle of its drag, over the middle of the board.
  PlayerSoldier* piece = TileManager::Instance()->TileAt(4, 3)->Soldier();
  ASSERT_NE(piece, nullptr);
  Mouse(SDL_MOUSEBUTTONDOWN, TileScreen(4, 3));
  Mouse(SDL_MOUSEMOTION, ScreenOf(0, 1.2f), true);
  Mouse(SDL_MOUSEMOTION, ScreenOf(0.5f, 1.5f), true);
  EXPECT_TRUE(piece->IsDraggedInEditor());
  EXPECT_NEAR(piece->Object().Position().x, 0.5f, 0.05f);
  Shot("piece_mid_drag");
  // Sold on the trash area: the bomb button is pressable again.
  const bool wasBomb = piece->PieceName() == "Bomb";
  Mouse(SDL_MOUSEMOTION, ScreenOf(0, -3), true);
  Mouse(SDL_MOUSEBUTTONUP, ScreenOf(0, -3));
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 35u);
  EXPECT_EQ(Pressable("Btn_Bomb"), wasBomb);

  // A bought piece's image follows the pointer until a free tile is clicked.
  Click("Btn_Zombie3");
  ASSERT_TRUE(StrategyEditor::Instance()->IsDragImageShown());
  Mouse(SDL_MOUSEMOTION, ScreenOf(-1, 0));
  Mouse(SDL_MOUSEMOTION, ScreenOf(-0.5f, -0.5f));
  Shot("drag_image");
  Mouse(SDL_MOUSEBUTTONDOWN, TileScreen(4, 3));
  Mouse(SDL_MOUSEBUTTONUP, TileScreen(4, 3));
  EXPECT_FALSE(StrategyEditor::Instance()->IsDragImageShown());
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 36u);
  Shot("full_again");

  // Without the mouse: the cursor's frame on a home tile, then on a shop button.
  Key(SDLK_DOWN);
  Key(SDLK_DOWN);
  Key(SDLK_RIGHT);
  Shot("keyboard_cursor_on_tile");
  for (int i = 0; i < 3; ++i) Key(SDLK_RIGHT);
  Shot("keyboard_cursor_on_shop");

  // The saved armies beside the board: one kept under a name, the question before it is
  // deleted, and the question a changed board asks on the way out.
  Globals::Instance()->StageObject("Input_ArmyName")->GetComponent<InputField>()->SetText("Raiders");
  Click("Btn_ArmySave");
  Shot("armies_list");
  Click("Btn_ArmyRow1");
  Click("Btn_ArmyDelete");
  Shot("delete_question");
  Click("Btn_DeleteArmyNo");
  Click("Btn_RandomArmy");
  Click("Btn_EditBack");
  Shot("save_question");
  Click("Btn_SaveArmyCancel");
}

}  // namespace
}  // namespace horde
