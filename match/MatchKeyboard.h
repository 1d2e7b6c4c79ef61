#pragma once
// A match without a pointer: the arrow keys move a frame over the board's tiles, and Enter
// presses what lies under it as the pointer's press would (a zombie to select it, a lit tile
// to step there). Escape drops a selection in GameController, which owns that key.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Image;
class Tile;

class MatchKeyboard : public ComponentOf<MatchKeyboard> {
 public:
  MatchKeyboard() { WantHooks(HookUpdate); }

  /// Takes the frame (an Image of its own object) and hides it.
  void Start() override;
  /// Reads this frame's arrows and Enter while the match runs and no window is open.
  void Update() override;

  /// The tile under the frame, or null before the first arrow.
  Tile* CursorTile() const { return cursorTile.Get(); }
  /// Moves the frame one tile in a direction of the screen (dx, dy: one of them 0); the
  /// first arrow puts it on the selected zombie, or else on one of the player's own.
  void MoveCursor(int dx, int dy);
  /// Enter: the press of the pointer on the middle of the framed tile.
  void Enter();

 private:
  void PlaceCursorOn(Tile& tile);
  void Hide();

  Ref<Image> frame;
  Ref<Tile> cursorTile;
};

}  // namespace horde
