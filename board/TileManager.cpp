/*
 * Gathers the scene's tiles into several collections and answers board queries from them. Init has
 * to run before the queries, as they read only what it collected. Tile tags tell which squares are
 * free or belong to the enemy area, while the steps of a zombie come from the match position,
 * whose squares are turned back into tiles through the matrix.
 */
#include "board/TileManager.h"

#include <cmath>

#include "board/BoardPiece.h"
#include "board/BoardTags.h"
#include "board/Tile.h"
#include "platform/Runtime.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

// Farther than this from a tile's centre a point cannot lie on the tile's shape.
constexpr float TILE_REACH = 1.5f;

}  // namespace

void TileManager::Awake() {
  DontDestroyOnLoad(Object());
  Init();
}

void TileManager::Init() {
  // Everything is emptied first, so that running Init again leaves no duplicates or pointers to
  // earlier tiles.
  buildTiles.clear();
  allTiles.clear();
  for (auto& row : matrixTiles) row.fill(nullptr);
  // Membership is fixed by the tag at this moment: a home tile already tagged as full is left out,
  // and one filled later stays in.
  for (SceneObject* object : FindGameObjectsWithTag(BoardTags::BUILD_TILE))
    if (auto* tile = object->GetComponent<Tile>()) buildTiles.emplace_back(object->Id(), tile);
  for (Tile* tile : FindObjectsOfType<Tile>()) {
    tile->board = this;
    allTiles.emplace_back(tile->Object().Id(), tile);
    // A tile with a row or column outside the board is still in allTiles, but TileAt cannot reach
    // it.
    if (tile->Row() >= 0 && tile->Row() < GameConstants::ROWS && tile->Column() >= 0 &&
        tile->Column() < GameConstants::COLUMNS)
      matrixTiles[tile->Row()][tile->Column()] = tile;
  }
  // Comes last because it reads the last column of the matrix filled above.
  potentialFlagTiles = GetAllPotentialFlagTiles();
}

Tile* TileManager::TileAt(int row, int column) const {
  if (row < 0 || row >= GameConstants::ROWS || column < 0 || column >= GameConstants::COLUMNS) return nullptr;
  return matrixTiles[row][column];
}

// Resets only the tiles; the match position keeps its pieces.
void TileManager::ClearTiles() {
  for (auto& [id, tile] : allTiles) tile->ResetTile();
}

void TileManager::MarkAvailableBuildTiles() {
  for (auto& [id, tile] : buildTiles)
    if (tile->Object().CompareTag(BoardTags::BUILD_TILE)) tile->ColorTile();
}

void TileManager::UnmarkAvailableBuildTiles() {
  // The tag is not checked here, so a tile filled since it was highlighted loses its tint as well.
  for (auto& [id, tile] : buildTiles) tile->UnColorTile();
}

void TileManager::RenameTagsBuildTiles() {
  for (auto& [id, tile] : buildTiles) tile->UnmarkTileInUse();
}

// Reserves nothing: repeated calls return the same tile until its tag changes, as MarkTileInUse
// does.
Tile* TileManager::GetNextAvailableTile() const {
  for (auto& [id, tile] : buildTiles)
    if (tile->Object().CompareTag(BoardTags::BUILD_TILE)) return tile;
  return nullptr;
}

std::vector<Tile*> TileManager::GetAllEnemyTiles() const {
  std::vector<Tile*> tiles;
  for (auto& [id, tile] : allTiles)
    if (tile->Object().CompareTag(BoardTags::ENEMY_TILE)) tiles.push_back(tile);
  return tiles;
}

std::vector<Tile*> TileManager::GetAllPotentialFlagTiles() const {
  std::vector<Tile*> tiles;
  for (int row = 0; row < GameConstants::ROWS; ++row) {
    Tile* tile = matrixTiles[row][GameConstants::COLUMNS - 1];
    if (tile && tile->Object().CompareTag(BoardTags::ENEMY_TILE)) tiles.push_back(tile);
  }
  return tiles;
}

std::vector<Tile*> TileManager::GetClosestTiles(const Tile& tile, const BoardPiece& zombie) const {
  std::vector<Tile*> tiles;
  // A zombie whose tile the position gives to another piece (a loser dying on the winner's
  // tile) has no steps: the ones from there are the winner's.
  const rules::Cell cell = match.Position().At(MatchPosition::SquareOf(tile));
  if (!cell.IsZombie() || cell.Side() != zombie.CurrentSide()) return tiles;
  tiles.reserve(4);
  for (rules::Square square : match.StepsFrom(tile))
    if (Tile* target = TileAt(square.row, square.column)) tiles.push_back(target);
  return tiles;
}

Tile* TileManager::TileAtPoint(Vector2 at, const Tile* near) const {
  auto holds = [&](const Tile* tile) {
    if (!tile) return false;
    // Only the tiles around the point can hold it: a tile's shape is about one unit across.
    const Vector3 centre = tile->Position();
    // Each axis is tested alone before the collider is looked up: for a centre at x = 3, a point
    // at x = 4.6 is 1.6 away and is rejected.
    if (std::abs(centre.x - at.x) > TILE_REACH || std::abs(centre.y - at.y) > TILE_REACH) return false;
    auto* shape = tile->Object().GetComponent<PolygonCollider>();
    return shape && shape->OverlapPoint(at);
  };
  if (near) {
    // The pairs start with the tile itself, then its four neighbours. At row 0 the step to row -1
    // makes TileAt return null, which holds turns down.
    static constexpr int ROW_STEPS[] = {0, -1, 0, 1, 0};
    static constexpr int COLUMN_STEPS[] = {0, 0, 1, 0, -1};
    for (int i = 0; i < 5; ++i)
      if (Tile* tile = TileAt(near->Row() + ROW_STEPS[i], near->Column() + COLUMN_STEPS[i]); holds(tile)) return tile;
  }
  for (const auto& [id, tile] : allTiles)
    if (holds(tile)) return tile;
  return nullptr;
}

void TileManager::Fix() {
  for (auto& [id, tile] : allTiles) {
    BoardPiece* piece = tile->soldier.Get();
    // A zombie that Tile::ReadyToStep placed tentatively on an empty destination also counts as
    // standing elsewhere, so its reference is cleared while isReadyToStep stays set. The piece's
    // own CurrentTile is not changed.
    if (piece && piece->CurrentTile() != tile) {
      Log::Write("fixedIntegrity");
      tile->Soldier(nullptr);
    }
  }
}

}  // namespace horde
