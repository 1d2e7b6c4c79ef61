#pragma once
// A figure on the board, copied from a template: rank, price, offsets from its tile, the texts
// of its information bubble, its side, its tile and its look (concealed or its own). Zombie,
// Bomb and Flag are its three kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "board/BoardPiece.h"
#include "board/Tile.h"
#include "core/GameSide.h"
#include "platform/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Animator.h"

namespace horde {

class PolygonCollider;
class SpriteRenderer;
struct AnimationSet;
struct ShownPiece;

class PlayerSoldier : public BoardPiece {
 public:
  std::int16_t rank = 0;
  std::int32_t price = 0;
  float offset_x = 0;
  float offset_y = 0;
  std::string soldierName;
  std::string description;
  std::string specialAbilityDescription;
  Ref<SpriteRenderer> spriteRenderer;
  Color blueColor{0, 0, 1, 0.6f};
  Color redColor{1, 0, 0, 0.6f};
  Color defaultColor{1, 1, 1, 1};
  float originOffsetX = 0;
  float originOffsetY = 0;
  Vector3 originPosition;
  Ref<Animator> anim;
  std::shared_ptr<const AnimationSet> originAnim;
  Ref<PolygonCollider> playerCollider;
  bool isHidden = false;
  std::string sprite;
  float clickTime = 0;

  std::int16_t Rank() const { return rank; }
  void Rank(std::int16_t value) { rank = value; }
  std::int32_t Price() const { return price; }
  float OffsetX() const { return offset_x; }
  float OffsetY() const { return offset_y; }
  const std::string& SoldierName() const { return soldierName; }
  const std::string& Description() const { return description; }
  const std::string& SpecialAbilityDescription() const { return specialAbilityDescription; }
  Vector3 OriginPosition() const { return originPosition; }
  void OriginPosition(Vector3 position) { originPosition = position; }
  Animator* Anim() const { return anim.Get(); }
  void Anim(Animator* animator) { anim = animator; }
  const std::shared_ptr<const AnimationSet>& OriginAnim() const { return originAnim; }
  void OriginAnim(std::shared_ptr<const AnimationSet> set) { originAnim = std::move(set); }
  PolygonCollider* PlayerCollider() const { return playerCollider.Get(); }
  bool IsHidden() const { return isHidden; }
  const std::string& Sprite() const { return sprite; }
  SpriteRenderer* SpriteRendererOf() const { return spriteRenderer.Get(); }

  /// Takes the piece's own look, shape and sprite, and keeps its own offsets.
  void Awake() override;

  /// The kind's hook when a piece of this kind is placed in the placement editor.
  virtual void SoldierPlacedInEditMode(bool isSoundActivated) = 0;
  /// Plays the kind's own clip once on the effects player.
  virtual void MakeNoise() = 0;
  /// Mirrors the piece for the other side; `isChangeSide` also switches its side. The caller
  /// repositions it with the new offset.
  virtual void FlipSide(bool isChangeSide);

  /// Conceals the piece behind the look of `templateAnimator` with the given offsets; a
  /// concealed piece is left alone.
  void HideSoldier(const Animator& templateAnimator, float offsetX, float offsetY);
  /// Reveals a concealed piece: its own look, white tint and own offsets.
  void CoverSoldier();

  /// Stands the piece at its tile's position plus its offsets.
  void PlaceAtTile();
  /// Stands the piece at `tile`'s position plus its offsets.
  void PlaceAt(const Tile& tile);

  /// The piece name: the leading letters and digits of the object name (a copy's name is its
  /// template's name).
  std::string PieceName() const;
  /// The piece as a match event names it.
  ShownPiece AsShownPiece() const;
  /// The rank a match event shows for the piece now (a zombie's rank, unless it is playing out
  /// a fight with another).
  virtual int ShownRank() const { return rank; }

  /// Sorting order of a piece while it is dragged in the editor: above every other piece.
  static constexpr int DRAGGED_SORTING_ORDER = 100;

  /// A press on the piece: the handling common to every piece (PressCommon).
  void OnPointerDown(const PointerEvent& event) override;
  /// Every frame while a press on the piece is held (moving or not): in the editor the piece
  /// follows the pointer; in a match a long hold opens the information bubble.
  void OnPointerDrag(const PointerEvent& event) override;
  /// The release: in the editor the drop is decided (moved, swapped, sold or returned).
  void OnPointerUp(const PointerEvent& event) override;
  /// The piece is being dragged in the placement editor.
  bool IsDraggedInEditor() const { return isDraggedInEditor; }
  /// Ends an editor drag without a drop: the piece goes back to where it stood, the build
  /// tiles lose their marks, and the release that follows changes nothing.
  void CancelEditDrag();

 protected:
  /// In a match: a piece that is not concealed, held for more than 0.3 seconds while no bubble
  /// is open, opens its information bubble.
  void HoldInMatch();

  /// The press handling common to every piece: records the press time; in the placement
  /// editor it starts a drag and nothing else is to happen (true). A press on a tile that is
  /// ready to be stepped on is a press on that tile, whatever piece lies over it and takes the
  /// pointer first (the piece to attack, one walking away, one still dying); true when the
  /// press went there and nothing else is to happen.
  bool PressCommon(const PointerEvent& pointer);

 private:
  /// Back on its tile's sorting order and at its origin, after a drag that changed nothing.
  void ReturnToOrigin();

  bool isDraggedInEditor = false;
};

}  // namespace horde
