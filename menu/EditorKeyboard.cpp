/*
 * Runs the army editor from the keyboard, frame by frame: arrows move a cursor, and Enter, Delete
 * and Escape act on what it rests on. Tiles and shop buttons are both reduced to a centre in
 * canvas pixels, so one search serves them alike. The cursor is on a tile or on a button, so
 * setting one reference clears the other. A lifted piece is only moved on screen and stays on its
 * tile until Drop passes it to the StrategyEditor; lifting marks the available tiles, and Drop and
 * Cancel unmark them.
 */
#include "menu/EditorKeyboard.h"

#include <cmath>
#include <limits>

#include "board/BoardTags.h"
#include "board/Tile.h"
#include "board/TileCanvas.h"
#include "board/TileManager.h"
#include "menu/SoldierBtn.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// Off-axis distance counts this much more than distance along the arrow, so the cursor keeps
// to its row or column when it can.
constexpr float ACROSS_WEIGHT = 2.0f;

Vector2 CentreOf(const Widget& widget) {
  const Rect r = widget.CanvasRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

void EditorKeyboard::Start() {
  frame = Object().GetComponent<Image>();
  if (Image* image = frame.Get()) image->SetEnabled(false);
}

void EditorKeyboard::Update() {
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor || !StrategyEditor::IsInEdit) {
    // Leaving the edit screen puts a picked-up piece back, as it ends a pending placement.
    Cancel();
    if (Image* image = frame.Get()) image->SetEnabled(false);
    return;
  }
  Engine& engine = CurrentEngine();
  const Input& input = engine.GetInput();
  const auto arrows = input.ArrowsDown();
  // An arrow brings the keys back to the board from a control that Tab gave the focus.
  if (!arrows.empty()) engine.GetCanvas().ClearKeyFocus();
  // Arrows are handled before the other keys, so an arrow and Enter in the same frame act on the
  // new target.
  for (auto [dx, dy] : arrows) MoveCursor(dx, dy);
  if (input.GetKeyDown(Key::Enter)) Enter();
  if (input.GetKeyDown(Key::Delete)) Sell();
  if (input.GetKeyDown(Key::Escape)) Cancel();
  // A piece sold or a tile lost under the cursor leaves it where it was.
  if (held && !held->CurrentTile()) held.Reset();
}

std::vector<EditorKeyboard::Target> EditorKeyboard::Targets() const {
  std::vector<Target> targets;
  if (TileManager* board = TileManager::Instance())
    for (auto& [id, tile] : board->BuildTiles()) targets.push_back({tile, nullptr, TileCentreOnCanvas(*tile)});
  for (SoldierBtn* button : FindObjectsOfType<SoldierBtn>())
    if (auto* widget = button->Object().GetComponent<Button>(); widget && widget->Visible())
      targets.push_back({nullptr, button, CentreOf(*widget)});
  return targets;
}

Vector2 EditorKeyboard::CursorCentre() const {
  if (Tile* tile = cursorTile.Get()) return TileCentreOnCanvas(*tile);
  if (SoldierBtn* button = cursorButton.Get())
    if (auto* widget = button->Object().GetComponent<Button>()) return CentreOf(*widget);
  return {-1, -1};
}

void EditorKeyboard::MoveCursor(int dx, int dy) {
  const std::vector<Target> targets = Targets();
  if (targets.empty()) return;
  if (!cursorTile && !cursorButton) {
    // The first arrow shows the cursor on the first home tile.
    for (const Target& target : targets)
      if (target.tile && target.tile->Row() == 0 && target.tile->Column() == 0) PlaceCursorOn(*target.tile);
    // Without a tile at row 0, column 0 the first target serves; tiles are listed before buttons.
    if (!cursorTile && targets.front().tile) PlaceCursorOn(*targets.front().tile);
    return;
  }
  const Vector2 from = CursorCentre();
  const Target* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Target& target : targets) {
    // For the right arrow from (100, 100), a target at (150, 110) has along 50 and across 10 and
    // scores 50 + 2 * 10 = 70, so one at (160, 100), scoring 60, wins. The target under the cursor
    // has along 0 and drops out.
    const float along = (target.centre.x - from.x) * static_cast<float>(dx) + (target.centre.y - from.y) * dy;
    const float across = std::fabs(dx != 0 ? target.centre.y - from.y : target.centre.x - from.x);
    // Only what lies ahead, within 45 degrees of the arrow.
    if (along < 1 || across > along) continue;
    const float score = along + ACROSS_WEIGHT * across;
    // The strict comparison keeps the earlier target on a tie, which favours a tile over a button.
    if (score < bestScore) {
      bestScore = score;
      best = &target;
    }
  }
  if (!best) return;
  if (best->tile) {
    PlaceCursorOn(*best->tile);
    return;
  }
  // A held piece stays held while the cursor is on the shop, and is drawn over the last tile.
  cursorTile.Reset();
  cursorButton = best->button;
  ShowCursor();
}

void EditorKeyboard::PlaceCursorOn(Tile& tile) {
  cursorButton.Reset();
  cursorTile = &tile;
  const Vector3 at = tile.Position();
  // Only the drawn position changes; the origin position is left alone so that Cancel can still
  // return the piece.
  if (PlayerSoldier* piece = held.Get()) piece->Object().SetPosition({at.x, at.y + LIFT, 0});
  if (StrategyEditor* editor = StrategyEditor::Instance(); editor && editor->IsDragImageShown())
    editor->MoveDragImage(at.x, at.y);
  ShowCursor();
}

void EditorKeyboard::ShowCursor() {
  Image* image = frame.Get();
  if (!image) return;
  Rect size = image->rect;
  if (Tile* tile = cursorTile.Get()) {
    // One tile, whatever the window's scale.
    const Vector2 onCanvas = TileSizeOnCanvas(*tile);
    size.w = onCanvas.x;
    size.h = onCanvas.y;
  } else if (SoldierBtn* button = cursorButton.Get()) {
    if (auto* widget = button->Object().GetComponent<Button>()) {
      size.w = widget->CanvasRect().w;
      size.h = widget->CanvasRect().h;
    }
  }
  image->rect.w = size.w;
  image->rect.h = size.h;
  const Vector2 centre = CursorCentre();
  // The position is the frame's upper left corner: a 40 by 40 frame centred on (200, 120) goes to
  // (180, 100).
  image->SetCanvasPosition({centre.x - size.w / 2, centre.y - size.h / 2});
  image->SetEnabled(true);
}

// The order of the cases decides what Enter means: a shop button comes first, then a pending
// purchase, then a held piece, and only with none of these is the piece on the tile picked up.
void EditorKeyboard::Enter() {
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  if (SoldierBtn* button = cursorButton.Get()) {
    // The held piece goes back first, so a lifted piece and a pending purchase are not carried
    // together.
    if (held) Cancel();
    auto* widget = button->Object().GetComponent<Button>();
    if (!widget || !widget->Interactable()) return;
    widget->Click();
    // The piece waits for a tile: the cursor goes to the first free one.
    if (editor->PlayerBtnPressed())
      if (TileManager* board = TileManager::Instance())
        if (Tile* tile = board->GetNextAvailableTile()) PlaceCursorOn(*tile);
    return;
  }
  Tile* tile = cursorTile.Get();
  if (!tile) return;
  if (SoldierBtn* pending = editor->PlayerBtnPressed()) {
    // On a tile without the build tag nothing happens and the purchase stays pending for another
    // try.
    if (tile->Object().Tag() != BoardTags::BUILD_TILE || !pending->SoldierObject()) return;
    editor->PlaceSoldier(*tile, *pending->SoldierObject(), true);
    editor->DisableDragSprite();
    return;
  }
  if (held) {
    Drop();
    return;
  }
  PlayerSoldier* piece = tile->Soldier();
  if (!piece) return;
  held = piece;
  // The origin must be saved before the piece is raised by LIFT, or a cancelled move would leave
  // it hovering.
  piece->OriginPosition(piece->Object().Position());
  if (SpriteRenderer* sprite = piece->SpriteRendererOf()) sprite->SetSortingOrder(PlayerSoldier::DRAGGED_SORTING_ORDER);
  const Vector3 at = tile->Position();
  piece->Object().SetPosition({at.x, at.y + LIFT, 0});
  if (TileManager* board = TileManager::Instance()) board->MarkAvailableBuildTiles();
}

void EditorKeyboard::Drop() {
  PlayerSoldier* piece = held.Get();
  StrategyEditor* editor = StrategyEditor::Instance();
  Tile* tile = cursorTile.Get();
  // Cleared before anything can return, so no path out of here leaves the piece held.
  held.Reset();
  if (!piece || !editor) return;
  if (TileManager* board = TileManager::Instance()) board->UnmarkAvailableBuildTiles();
  SceneObject* target = tile ? &tile->Object() : nullptr;
  if (tile && tile->Soldier() == piece) target = nullptr;  // put back where it stood
  if (editor->DropOn(*piece, target)) {
    piece->MakeNoise();
    piece->OriginPosition(piece->Object().Position());
    return;
  }
  // A refused drop undoes the lift: the old position, and the drawing order of its row, so a piece
  // in row 2 gets order 3 again.
  piece->Object().SetPosition(piece->OriginPosition());
  if (SpriteRenderer* sprite = piece->SpriteRendererOf())
    if (Tile* own = piece->CurrentTile()) sprite->SetSortingOrder(own->Row() + 1);
}

void EditorKeyboard::Sell() {
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return;
  PlayerSoldier* piece = held ? held.Get() : (cursorTile ? cursorTile->Soldier() : nullptr);
  if (!piece) return;
  // Cancel empties held, which is why the piece was fetched above; it also unmarks the tiles
  // before the sale.
  if (held) Cancel();
  editor->SellSoldier(*piece);
}

// Does nothing when no piece is held, so Update can call it in every frame outside the edit
// screen.
void EditorKeyboard::Cancel() {
  PlayerSoldier* piece = held.Get();
  held.Reset();
  if (!piece) return;
  if (TileManager* board = TileManager::Instance()) board->UnmarkAvailableBuildTiles();
  piece->Object().SetPosition(piece->OriginPosition());
  if (SpriteRenderer* sprite = piece->SpriteRendererOf())
    if (Tile* own = piece->CurrentTile()) sprite->SetSortingOrder(own->Row() + 1);
}

}  // namespace horde
