#pragma once
// The placement editor of the edit screen: the pending placement of a piece bought in the
// shop with the drag image that follows the pointer, the decision what a dropped piece does
// (move, swap, sell on the trash area), and the army on the board as the rules' army check
// sees it. Every limit of the shop comes from that one check.

#include <map>
#include <string>
#include <vector>

#include "menu/SoldierBtn.h"
#include "pieces/PieceEditor.h"
#include "platform/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "rules/Army.h"
#include "rules/PieceCatalog.h"

namespace horde {

class PlayerSoldier;
class SceneObject;
class SpriteRenderer;
class Tile;

// IsInEdit, NumOfBombs, NumOfSappers and HasFlag come with PieceEditor, the editor as a piece
// sees it: `StrategyEditor::NumOfBombs` is that one value.
class StrategyEditor : public SingletonOf<StrategyEditor, PieceEditor> {
 public:
  /// Tag of the edit screen's sale area.
  static constexpr const char* TRASH_TAG = "Trash";
  /// Sorting order of the drag image: over the board and its pieces.
  static constexpr int DRAG_IMAGE_SORTING_ORDER = 200;
  /// The flag a board gets when the army placed on it has none.
  static constexpr const char* FALLBACK_FLAG = "BlueFlag";

  /// The shop button whose piece waits to be placed; empty when none does.
  Ref<SoldierBtn> playerBtnPressed;
  /// Draws the drag image; enabled only while a placement is pending.
  Ref<SpriteRenderer> spriteRenderer;

  /// Connects the editor's handlers of the pieces' signals (once per engine).
  StrategyEditor();

  SoldierBtn* PlayerBtnPressed() const { return playerBtnPressed.Get(); }
  void PlayerBtnPressed(SoldierBtn* button);

  /// Takes the sprite renderer of its own object and hides the drag image.
  void Start() override;
  /// Escape or a right click cancels; a left click on a free build tile places the pending
  /// piece; the drag image follows the pointer.
  void Update() override;

  /// A shop press: refused without a sound when the check would refuse one more of its piece
  /// (budget first, then the army's size and the limits); else the placement waits for a
  /// click on a free build tile (another press replaces it).
  void SelectedSoldier(SoldierBtn& button);
  /// Places a copy of `soldier` (a template) on `tile` as the player's piece: the kind's
  /// placement hook (its sound when `isSoundActivated`), the piece, then its price is paid.
  void PlaceSoldier(Tile& tile, PlayerSoldier& soldier, bool isSoundActivated);
  /// The drop of a dragged piece at the pointer (its own shape left out of the hit test).
  bool ChangeSoldierPosition(PlayerSoldier& soldier);
  /// The drop of `soldier` onto `target`: a free build tile moves it, a piece (or a build
  /// tile holding one) swaps the two, the trash area sells it (never the flag). True when the
  /// piece now stands on a new tile.
  bool DropOn(PlayerSoldier& soldier, SceneObject* target);
  /// Sells a placed piece: its tile is freed, its price refunded, the sale sound plays and
  /// the piece goes. False (nothing changes) for the flag.
  bool SellSoldier(PlayerSoldier& soldier);
  void EnableDragSprite(const std::string& sprite);
  /// Ends a pending placement: hides the drag image and unmarks the build tiles.
  void DisableDragSprite();
  /// Moves the drag image to the pointer when the pointer has moved.
  void FollowMouse();
  /// Escape or the right mouse button: the pending placement and a piece drag end.
  void HandleEscape();
  /// Puts the drag image over a world position (the keyboard's cursor).
  void MoveDragImage(float x, float y);
  bool IsDragImageShown() const;

  /// Shows `text` in the error window at the next frame (after the menu has opened its first
  /// screen, which hides every window); notices given before then show together.
  void ShowNotice(const std::string& text) { pendingNotice += (pendingNotice.empty() ? "" : "\n\n") + text; }
  const std::string& PendingNotice() const { return pendingNotice; }

  bool IsEditingPieces() const;
  void PieceDragStarted(PlayerSoldier& soldier);

  // --- the army on the board, as the rules see it -------------------------------------------
  /// Every shop button of the scene, shown or hidden, by the object name of its template. (The
  /// registry's GetAllSoldierBtns finds only shown ones; the army is judged on any screen.)
  static std::map<std::string, SoldierBtn*> ShopButtons();
  /// The templates the shop sells, as the army check reads them.
  rules::PieceCatalog Catalog() const;
  /// The player's pieces on the board as army entries, in list order.
  static rules::Army BoardArmy();
  /// Whether the check accepts one more piece of `soldier`'s template on a free home tile.
  bool CanBuy(const PlayerSoldier& soldier) const;
  /// Counts the bombs, sappers and the flag on the board into the counters and enables or
  /// disables "Btn_Bomb", "Btn_Zombie9" and "Btn_Flag" by them.
  void RefreshLimits();
  /// Takes every piece off the board (refunded, no sound) and places the entries of `army`
  /// that the check accepts, in order, each paid; a flag is added when the army has none.
  /// Returns one line per skipped entry, naming it and why.
  std::vector<std::string> ReplaceArmy(const rules::Army& army);
  /// Places the entries of `army` that the check accepts onto the board as it is (no
  /// sound), the flag fallback last; returns the skipped entries, named with their reasons.
  std::vector<std::string> PlaceArmy(const rules::Army& army);

 private:
  // The key the editor connects its handlers of the pieces' signals under.
  static constexpr char SIGNAL_OWNER = 0;
  Ref<PlayerSoldier> dragged;
  std::string pendingNotice;
  Vector2 lastPointer{-1, -1};
};

}  // namespace horde
