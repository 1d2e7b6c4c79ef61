#pragma once
// Where a tile lies on the canvas as the camera shows it: what a keyboard cursor over the
// board (the match's and the editor's) is placed and sized by.

#include "platform/Math.h"

namespace horde {

class Tile;

/// The tile's centre on the canvas.
Vector2 TileCentreOnCanvas(const Tile& tile);
/// The width and height of the tile (one world unit square) on the canvas, whatever the
/// window's scale.
Vector2 TileSizeOnCanvas(const Tile& tile);

}  // namespace horde
