/*
 * Gives board figures their shared look, position and pointer handling. Awake saves the piece's
 * own animation set and offsets, which CoverSoldier puts back after HideSoldier has replaced them.
 * A press runs through PressCommon, which either starts an editor drag, hands the press to a tile
 * or leaves it to the caller. The drag and release handlers then act on the isDraggedInEditor flag
 * and the originPosition it stored.
 */
#include "pieces/PlayerSoldier.h"

#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/MatchEvents.h"
#include "pieces/PieceInfo.h"
#include "pieces/PieceSignals.h"
#include "platform/Runtime.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Globals.h"

namespace horde {

void PlayerSoldier::Awake() {
  anim = Object().GetComponent<Animator>();
  if (anim) originAnim = anim->GetAnimationSet();
  playerCollider = Object().GetComponent<PolygonCollider>();
  spriteRenderer = Object().GetComponent<SpriteRenderer>();
  if (spriteRenderer) sprite = spriteRenderer->picture;
  originOffsetX = offset_x;
  originOffsetY = offset_y;
}

void PlayerSoldier::FlipSide(bool isChangeSide) {
  offset_x = -offset_x;
  originOffsetX = offset_x;
  Vector3 scale = Object().Scale();
  // Negating x mirrors the sprite and keeps its width, so two flips restore it; y and z are forced
  // to 1.
  Object().SetScale({-scale.x, 1, 1});
  if (isChangeSide) currentSide = Opposite(currentSide);
}

void PlayerSoldier::HideSoldier(const Animator& templateAnimator, float offsetX, float offsetY) {
  if (isHidden) return;
  isHidden = true;
  if (anim) anim->CopyAnimationSet(templateAnimator);
  if (spriteRenderer) spriteRenderer->SetColor(currentSide == GameSide::RightSide ? redColor : blueColor);
  // The offset is mirrored by side: 0.2 gives -0.2 on the right side and stays 0.2 on the left.
  offset_x = currentSide == GameSide::RightSide ? -offsetX : offsetX;
  offset_y = offsetY;
  PlaceAtTile();
}

void PlayerSoldier::CoverSoldier() {
  // Zombie::GetCloser calls this on both fighters whether concealed or not; the guard keeps a
  // visible piece from reporting a Reveal.
  if (!isHidden) return;
  isHidden = false;
  if (anim) anim->SetAnimationSet(originAnim);
  if (spriteRenderer) spriteRenderer->SetColor(defaultColor);
  offset_x = originOffsetX;
  offset_y = originOffsetY;
  PlaceAtTile();
  MatchEvents::Report(MatchEventKind::Reveal, Time().time, [&](MatchEvent& event) { event.piece = AsShownPiece(); });
}

void PlayerSoldier::PlaceAtTile() {
  if (Tile* tile = CurrentTile()) PlaceAt(*tile);
}

void PlayerSoldier::PlaceAt(const Tile& tile) {
  Vector3 at = tile.Position();
  Object().SetPosition({at.x + offset_x, at.y + offset_y, 0});
}

std::string PlayerSoldier::PieceName() const {
  const std::string& name = Object().Name();
  std::size_t end = 0;
  // Stops at the first character outside ASCII letters and digits: "Zombie9(Clone)" gives
  // "Zombie9", and a name starting with "_" gives an empty string.
  while (end < name.size()) {
    char c = name[end];
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) break;
    ++end;
  }
  return name.substr(0, end);
}

ShownPiece PlayerSoldier::AsShownPiece() const {
  ShownPiece piece;
  piece.name = PieceName();
  piece.side = currentSide;
  piece.rank = ShownRank();
  if (Tile* tile = CurrentTile()) {
    piece.row = tile->Row();
    piece.column = tile->Column();
  }
  return piece;
}

bool PlayerSoldier::PressCommon(const PointerEvent& pointer) {
  clickTime = static_cast<float>(Time().time);
  TileManager* board = CurrentTile() ? CurrentTile()->Board() : nullptr;
  bool dragging = false;
  // A handler answers through the reference; with none connected `dragging` stays false and the
  // press is handled as one in a match.
  PieceSignals::Current().pressed.Raise(*this, dragging);
  if (dragging) {
    isDraggedInEditor = true;
    // Saved before the first drag event moves the object, as ReturnToOrigin needs it.
    originPosition = Object().Position();
    if (spriteRenderer) spriteRenderer->SetSortingOrder(DRAGGED_SORTING_ORDER);
    if (board) board->MarkAvailableBuildTiles();
    return true;
  }
  // A tile that lights up as a choice takes the press, whatever lies over it: the piece to
  // attack, one walking away from it, one of the player's own still dying on it.
  Tile* tile = board ? board->TileAtPoint(pointer.world, CurrentTile()) : nullptr;
  if (!tile || !tile->IsReadyToStep()) return false;
  tile->Press();
  return true;
}

void PlayerSoldier::OnPointerDown(const PointerEvent& event) { PressCommon(event); }

void PlayerSoldier::OnPointerDrag(const PointerEvent& event) {
  if (isDraggedInEditor) {
    Object().SetPosition({event.world.x, event.world.y, 0});
    return;
  }
  HoldInMatch();
}

void PlayerSoldier::OnPointerUp(const PointerEvent&) {
  if (!isDraggedInEditor) return;
  isDraggedInEditor = false;
  // Unmarked before the drop is raised, while the piece still holds the tile it was dragged from.
  if (TileManager* board = CurrentTile() ? CurrentTile()->Board() : nullptr) board->UnmarkAvailableBuildTiles();
  bool placed = false;
  PieceSignals::Current().dropped.Raise(*this, placed);
  if (placed) {
    MakeNoise();
    // The new place becomes the origin.
    originPosition = Object().Position();
    return;
  }
  ReturnToOrigin();
}

void PlayerSoldier::CancelEditDrag() {
  if (!isDraggedInEditor) return;
  isDraggedInEditor = false;
  if (TileManager* board = CurrentTile() ? CurrentTile()->Board() : nullptr) board->UnmarkAvailableBuildTiles();
  ReturnToOrigin();
}

void PlayerSoldier::ReturnToOrigin() {
  Object().SetPosition(originPosition);
  if (spriteRenderer)
    if (Tile* tile = CurrentTile()) spriteRenderer->SetSortingOrder(tile->Row() + 1);
}

void PlayerSoldier::HoldInMatch() {
  PieceInfo* info = PieceInfo::current;
  if (!info || isHidden || !Globals::IS_IN_GAME || info->IsDescriptionOpen()) return;
  // Pressed at 10 s, a call at 10.2 does nothing and one at 10.4 opens the bubble.
  if (Time().time - clickTime <= PieceInfo::HOLD_SECONDS) return;
  // Restarts the hold, so the next frames do not start DisplayInfo again before another
  // HOLD_SECONDS has passed.
  clickTime = static_cast<float>(Time().time);
  StartSequence(info->DisplayInfo(*this));
}

}  // namespace horde
