#pragma once
// What the board knows of a piece standing on a tile: its side and its tile, and, for the
// zombie a tile was prepared for, how it plays out the step the tile has decided. PlayerSoldier
// derives from it (Zombie plays the steps), so the tiles hold and move pieces without
// including them.

#include "core/GameSide.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/Apply.h"

namespace horde {

class Tile;

class BoardPiece : public Component {
 public:
  Tile* CurrentTile() const { return currentTile.Get(); }
  void CurrentTile(Tile* tile) { currentTile = tile; }
  GameSide CurrentSide() const { return currentSide; }
  void CurrentSide(GameSide side) { currentSide = side; }
  /// The other piece plays the other side.
  bool IsEnemy(const BoardPiece& enemy) const { return currentSide != enemy.currentSide; }

  /// The piece makes the steps that tiles are prepared for (a zombie).
  virtual bool IsMover() const { return false; }
  /// Plays out the decided step onto the empty `tile`.
  virtual void Walk(Tile& /*tile*/) {}
  /// Plays out the decided attack on `enemy`; `decided` is what the rules made of it.
  virtual void Attack(BoardPiece& /*enemy*/, const rules::Applied& /*decided*/) {}
  /// Takes back the marks of the tiles prepared for this piece.
  virtual void UnMarkAvailableTilesToStep() {}

 protected:
  Ref<Tile> currentTile;
  GameSide currentSide = GameSide::LeftSide;
};

}  // namespace horde
