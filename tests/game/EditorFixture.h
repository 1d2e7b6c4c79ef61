#pragma once
// The edit screen of the menu scene driven as a player drives it, by the pointer or by the
// keyboard alone: the same few actions (buy onto a tile, move, sell, cancel a move) through
// either path, so one table of cases checks both.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "menu/EditorKeyboard.h"
#include "menu/MenuLogic.h"
#include "menu/SoldierBtn.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {

enum class EditPath { Pointer, Keyboard };

inline std::string PathName(const ::testing::TestParamInfo<EditPath>& info) {
  return info.param == EditPath::Pointer ? "Pointer" : "Keyboard";
}

class EditorFixture : public ::testing::TestWithParam<EditPath> {
 protected:
  /// Where the trash area of the edit screen lies (scene data).
  static constexpr Vector2 TRASH{0, -3};

  void OpenMenu() {
    game.reset();
    game = std::make_unique<HeadlessGame>();
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance(2);
  }
  void OpenEditScreen() { ASSERT_TRUE(game->ClickWidget("Btn_Edit")); }

  Tile& At(int row, int column) { return *TileManager::Instance()->TileAt(row, column); }
  PlayerSoldier* PieceAt(int row, int column) { return At(row, column).Soldier(); }
  std::string NameAt(int row, int column) {
    PlayerSoldier* piece = PieceAt(row, column);
    return piece ? piece->PieceName() : "";
  }
  Vector2 WorldOf(int row, int column) {
    const Vector3 at = At(row, column).Position();
    return {at.x, at.y};
  }
  std::size_t Pieces() { return SoldierManager::Instance()->LocalPlayerList().size(); }
  int Money() { return MenuLogic::Instance()->Money(); }
  SceneObject* Element(const std::string& name) { return Globals::Instance()->StageObject(name); }
  std::string TextOf(const std::string& name) { return Element(name)->GetComponent<Text>()->GetText(); }
  bool Pressable(const std::string& name) { return Element(name)->GetComponent<Button>()->Interactable(); }
  EditorKeyboard& Keyboard() { return *FindObjectOfType<EditorKeyboard>(); }
  StrategyEditor& Editor() { return *StrategyEditor::Instance(); }

  // --- the actions, through the path of the test -------------------------------------------
  /// Presses a shop button, then puts its piece on (row, column).
  void Buy(const std::string& button, int row, int column) {
    PressShop(button);
    if (GetParam() == EditPath::Pointer) {
      game->ClickWorld(WorldOf(row, column));
    } else {
      KeysTo(row, column);
      game->PressKey(Key::Enter);
    }
  }
  void PressShop(const std::string& button) {
    if (GetParam() == EditPath::Pointer) {
      ASSERT_TRUE(game->ClickWidget(button));
    } else {
      KeysToButton(button);
      game->PressKey(Key::Enter);
    }
  }
  /// Takes the piece on (row, column) and drops it at (toRow, toColumn).
  void Move(int row, int column, int toRow, int toColumn) {
    if (GetParam() == EditPath::Pointer) {
      DragTo(WorldOf(row, column), WorldOf(toRow, toColumn));
    } else {
      KeysTo(row, column);
      game->PressKey(Key::Enter);
      KeysTo(toRow, toColumn);
      game->PressKey(Key::Enter);
    }
  }
  /// Sells the piece on (row, column): dropped on the trash area, or Delete.
  void Sell(int row, int column) {
    if (GetParam() == EditPath::Pointer) {
      DragTo(WorldOf(row, column), TRASH);
    } else {
      KeysTo(row, column);
      game->PressKey(Key::Delete);
    }
  }
  /// Takes the piece towards (toRow, toColumn) and presses Escape before it is dropped.
  void EscapeMidMove(int row, int column, int toRow, int toColumn) {
    if (GetParam() == EditPath::Pointer) {
      game->PressWorld(WorldOf(row, column));
      game->DragWorld(WorldOf(toRow, toColumn));
      game->PressKey(Key::Escape);
      game->ReleaseWorld(WorldOf(toRow, toColumn));
    } else {
      KeysTo(row, column);
      game->PressKey(Key::Enter);
      KeysTo(toRow, toColumn);
      game->PressKey(Key::Escape);
      game->PressKey(Key::Enter);  // after the cancel, Enter picks up what is under the cursor
      game->PressKey(Key::Escape);
    }
  }
  void DragTo(Vector2 from, Vector2 to) {
    game->PressWorld(from);
    game->DragWorld({(from.x + to.x) / 2, (from.y + to.y) / 2});
    game->DragWorld(to);
    game->ReleaseWorld(to);
  }

  // The arrow keys towards a target, one press at a time, as a player finds it.
  void KeysTo(int row, int column) {
    for (int step = 0; step < 40; ++step) {
      Tile* tile = Keyboard().CursorTile();
      if (tile && tile->Row() == row && tile->Column() == column) return;
      if (!tile) {
        game->PressKey(Keyboard().CursorButton() ? Key::Left : Key::Down);
        continue;
      }
      game->PressKey(tile->Row() != row ? (tile->Row() < row ? Key::Down : Key::Up)
                                        : (tile->Column() < column ? Key::Right : Key::Left));
    }
    ADD_FAILURE() << "the cursor did not reach " << row << "," << column;
  }
  void KeysToButton(const std::string& name) {
    const Rect target = Element(name)->GetComponent<Button>()->CanvasRect();
    for (int step = 0; step < 40; ++step) {
      SoldierBtn* on = Keyboard().CursorButton();
      if (on && on->Object().Name() == name) return;
      if (!Keyboard().CursorTile() && !on) {
        game->PressKey(Key::Down);  // shows the cursor
        continue;
      }
      Vector2 from;
      if (on) {
        const Rect r = on->Object().GetComponent<Button>()->CanvasRect();
        from = {r.x + r.w / 2, r.y + r.h / 2};
      } else {
        const Vector3 at = Keyboard().CursorTile()->Position();
        from = game->GetEngine().GetCamera().WorldToCanvas({at.x, at.y});
      }
      const float dx = target.x + target.w / 2 - from.x, dy = target.y + target.h / 2 - from.y;
      if (std::abs(dx) > std::abs(dy) && std::abs(dx) > 1)
        game->PressKey(dx > 0 ? Key::Right : Key::Left);
      else
        game->PressKey(dy > 0 ? Key::Down : Key::Up);
    }
    ADD_FAILURE() << "the cursor did not reach " << name;
  }

  std::unique_ptr<HeadlessGame> game;
};

}  // namespace horde
