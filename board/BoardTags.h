#pragma once
// The fixed tags of tiles and pieces: the area a tile belongs to, whether a piece was placed
// on it and the kind of a piece.

namespace horde {

struct BoardTags {
  static constexpr const char* BUILD_TILE = "BuildTile";
  static constexpr const char* BUILD_TILE_FULL = "BuildTileFull";
  static constexpr const char* TILE = "Tile";
  static constexpr const char* ENEMY_TILE = "EnemyTile";
  static constexpr const char* ZOMBIE = "Zombie";
  static constexpr const char* BOMB = "Bomb";
  static constexpr const char* FLAG = "Flag";

  /// Last column of the home area and first column of the enemy area.
  static constexpr int LAST_HOME_COLUMN = 3;
  static constexpr int FIRST_ENEMY_COLUMN = 8;
};

}  // namespace horde
