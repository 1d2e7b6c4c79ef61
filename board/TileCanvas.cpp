/*
 * Converts a tile's world position into canvas coordinates through the current engine's camera.
 */
#include "board/TileCanvas.h"

#include <cmath>

#include "board/Tile.h"
#include "platform/Runtime.h"
#include "platform/ui/Camera.h"

namespace horde {

namespace {

// Half a tile in world units.
constexpr float HALF_TILE = 0.5f;

}  // namespace

Vector2 TileCentreOnCanvas(const Tile& tile) {
  const Vector3 at = tile.Position();
  return CurrentEngine().GetCamera().WorldToCanvas({at.x, at.y});
}

Vector2 TileSizeOnCanvas(const Tile& tile) {
  Camera& camera = CurrentEngine().GetCamera();
  const Vector3 at = tile.Position();
  // Projects two opposite corners: a tile centred at x = 3 spans 2.5 to 3.5. The absolute
  // difference keeps the size positive even where a canvas axis runs against the world's.
  const Vector2 low = camera.WorldToCanvas({at.x - HALF_TILE, at.y - HALF_TILE});
  const Vector2 high = camera.WorldToCanvas({at.x + HALF_TILE, at.y + HALF_TILE});
  return {std::fabs(high.x - low.x), std::fabs(high.y - low.y)};
}

}  // namespace horde
