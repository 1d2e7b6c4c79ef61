#pragma once
// One square of the board: its row and column, the piece standing on it, its tint, and while a
// zombie's move is being prepared whether it is a legal destination and who would attack it.

#include <cstdint>
#include <type_traits>

#include "board/BoardPiece.h"
#include "platform/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class PlayerSoldier;
class SpriteRenderer;
class TileManager;

class Tile : public ComponentOf<Tile> {
 public:
  std::int16_t row = 0;
  std::int16_t column = 0;
  Color markColor{0.929f, 0.85f, 0.67f, 1};
  Color defaultColor{1, 1, 1, 1};
  Color blueColor{0, 0, 1, 0.6f};
  Color redColor{0.615f, 0.027f, 0.054f, 0.7f};
  Ref<SpriteRenderer> spriteRenderer;
  bool isReadyToStep = false;
  /// The piece on the tile; while the tile is ready and empty, the zombie that may move here.
  Ref<BoardPiece> soldier;
  /// While the tile is ready and holds an opponent's piece, the zombie that would attack it.
  Ref<BoardPiece> attackingZombie;
  /// The board that collected the tile (TileManager::Init); what a piece on it asks of the
  /// board goes there.
  Ref<TileManager> board;

  std::int16_t Row() const { return row; }
  std::int16_t Column() const { return column; }
  /// The board the tile belongs to, or null before a board has collected it.
  TileManager* Board() const { return board.Get(); }
  /// The piece reference; null when empty or when the piece has been destroyed. Every piece
  /// on a board is a PlayerSoldier; the accessors are templates only so that the cast is made
  /// where the caller knows PlayerSoldier, and board/ never includes the pieces.
  template <class Piece = PlayerSoldier>
  Piece* Soldier() const {
    return AsSoldier<Piece>(soldier);
  }
  void Soldier(BoardPiece* piece);
  bool IsReadyToStep() const { return isReadyToStep; }
  template <class Piece = PlayerSoldier>
  Piece* AttackingZombie() const {
    return AsSoldier<Piece>(attackingZombie);
  }
  /// World position of the tile.
  Vector3 Position() const;

  void Awake() override;
  void Start() override;

  /// Back to the scene state: tag by column, not ready, no piece or attacker, default tint.
  void ResetTile();
  /// Tags the tile "BuildTileFull".
  void MarkTileInUse();
  /// Tags the tile "BuildTile".
  void UnmarkTileInUse();
  /// The tile is highlighted as a choice.
  bool IsMarked() const;
  void ColorTile();
  void UnColorTile();
  /// Tints the tile in its piece's side colour unless it is highlighted. Needs a piece.
  void MarkSoldierSide();

  /// Marks the tile as a legal destination of `zombie`; `isPc` true draws no highlight.
  void ReadyToStep(BoardPiece& zombie, bool isPc);
  /// Takes the mark back.
  void UnReadyToStep(BoardPiece& zombie, bool isPc);
  /// Carries out the prepared step onto this tile; nothing on a tile that is not ready. The
  /// position decides what the step comes to (a copycat's rank drawn by the match's rule),
  /// the scene plays it out, and the turn ends through the match's TurnKeeper.
  void MakeStep();
  /// MakeStep with the copycat's rank `draw` already drawn (rules::NO_DRAW for none): a
  /// move received online, which has passed rules::CheckMove, brings its own.
  void MakeStep(int draw);
  /// The player's press on the tile: MakeStep (online the move is sent before the step).
  void Press();

  void OnPointerDown(const PointerEvent& event) override;

 private:
  SpriteRenderer* Sprite();
  template <class Piece>
  static Piece* AsSoldier(const Ref<BoardPiece>& piece) {
    static_assert(std::is_same_v<Piece, PlayerSoldier>, "ask for a kind of piece with dynamic_cast");
    return static_cast<Piece*>(piece.Get());
  }
};

}  // namespace horde
