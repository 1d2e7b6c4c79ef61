#pragma once
// The owner of the board: collects the 108 tiles once into the home-area tiles, all tiles and
// a row-by-column matrix, and answers the board queries of the editor, the computer, the move
// exchange and the match.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "board/MatchPosition.h"
#include "core/GameConstants.h"
#include "platform/Math.h"
#include "platform/core/Singleton.h"

namespace horde {

class Tile;
class BoardPiece;

/// Tiles by the identity number of their scene objects, walked in the order they were added.
using TileMap = std::vector<std::pair<std::int32_t, Tile*>>;
/// The board by row, then column; an empty cell has no tile.
using TileMatrix = std::array<std::array<Tile*, GameConstants::COLUMNS>, GameConstants::ROWS>;

class TileManager : public SingletonOf<TileManager> {
 public:
  /// Survives scene switches with its tiles, then collects them.
  void Awake() override;

  /// Builds the collections from the active tiles of the scene.
  void Init();
  const TileMap& BuildTiles() const { return buildTiles; }
  const TileMap& AllTiles() const { return allTiles; }
  const std::vector<Tile*>& PotentialFlagTiles() const { return potentialFlagTiles; }
  const TileMatrix& MatrixTiles() const { return matrixTiles; }
  /// The tile at (row, column), or null off the board.
  Tile* TileAt(int row, int column) const;

  /// ResetTile on every tile.
  void ClearTiles();
  /// Highlights every free home-area tile.
  void MarkAvailableBuildTiles();
  /// Removes the highlight of every home-area tile.
  void UnmarkAvailableBuildTiles();
  /// Tags every home-area tile "BuildTile" again.
  void RenameTagsBuildTiles();
  /// The first free home-area tile, or null when all are in use.
  Tile* GetNextAvailableTile() const;
  /// Every tile tagged "EnemyTile" now, in AllTiles order.
  std::vector<Tile*> GetAllEnemyTiles() const;
  /// The tiles the zombie standing on `tile` can step to now, as the position says: up to four
  /// neighbours, empty or held by the other side, in the order previous row, next column,
  /// next row, previous column; none while the tile's fight is still being played out or
  /// when the position holds no zombie of `zombie`'s side there, and never a tile whose fight
  /// is.
  std::vector<Tile*> GetClosestTiles(const Tile& tile, const BoardPiece& zombie) const;
  /// The tile whose shape holds the world point `at`, or null. `near`, when given, is where to
  /// look first: the point is on it or on one of its four neighbours (a piece pressed on its
  /// way between two tiles), else anywhere.
  Tile* TileAtPoint(Vector2 at, const Tile* near = nullptr) const;

  /// The match being played as the rules hold it, which every decision asks.
  MatchPosition& Match() { return match; }
  const MatchPosition& Match() const { return match; }
  /// Empties the piece reference of every tile whose piece stands elsewhere.
  void Fix();

 private:
  std::vector<Tile*> GetAllPotentialFlagTiles() const;

  TileMap buildTiles;
  TileMap allTiles;
  std::vector<Tile*> potentialFlagTiles;
  TileMatrix matrixTiles{};
  MatchPosition match;
};

}  // namespace horde
