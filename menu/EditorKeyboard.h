#pragma once
// The placement editor without a pointer: the arrow keys move a cursor over the 36 home tiles
// and the shop's buttons, Enter presses a shop button, puts a pending piece down, or picks a
// placed piece up and puts it down again (moved or swapped), Delete sells, Escape cancels.
// Each action goes through the same StrategyEditor operations as the pointer's.

#include <vector>

#include "platform/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Image;
class PlayerSoldier;
class SceneObject;
class SoldierBtn;
class StrategyEditor;
class Tile;

class EditorKeyboard : public ComponentOf<EditorKeyboard> {
 public:
  /// Where a picked-up piece is drawn above its cursor tile, in world units.
  static constexpr float LIFT = 0.25f;

  EditorKeyboard() { WantHooks(HookUpdate); }

  /// Takes the cursor's frame (an Image of its own object) and hides it.
  void Start() override;
  /// Reads this frame's keys while the edit screen is open.
  void Update() override;

  /// The tile under the cursor, or null while it is on the shop.
  Tile* CursorTile() const { return cursorTile.Get(); }
  /// The shop button under the cursor, or null while it is on the board.
  SoldierBtn* CursorButton() const { return cursorButton.Get(); }
  /// The piece picked up with Enter, or null.
  PlayerSoldier* Held() const { return held.Get(); }

  /// Moves the cursor to the nearest target in a direction (dx, dy of canvas pixels, one of
  /// them 0): home tiles and shown shop buttons alike.
  void MoveCursor(int dx, int dy);
  /// Enter at the cursor.
  void Enter();
  /// Delete at the cursor: sells the held piece or the piece under the cursor.
  void Sell();
  /// Escape: a held piece goes back to where it stood.
  void Cancel();
  /// Puts the cursor on `tile` (and the held piece or the drag image with it).
  void PlaceCursorOn(Tile& tile);

 private:
  struct Target {
    Tile* tile = nullptr;
    SoldierBtn* button = nullptr;
    Vector2 centre;  // canvas pixels
  };
  std::vector<Target> Targets() const;
  Vector2 CursorCentre() const;
  void ShowCursor();
  void Drop();

  Ref<Image> frame;
  Ref<Tile> cursorTile;
  Ref<SoldierBtn> cursorButton;
  Ref<PlayerSoldier> held;
};

}  // namespace horde
