/*
 * Converts positions between window pixels, canvas pixels and world units, with the canvas as the
 * middle step: window-to-world calls chain the two shorter conversions. The window size is asked
 * from the backend at each conversion, so a resize counts from the next call.
 */
#include "platform/ui/Camera.h"

#include <algorithm>

#include "platform/core/Backend.h"
#include "platform/render/DrawList.h"

namespace horde {

Vector2 Camera::ScreenSize() const { return backend_.ScreenSize(); }

Rect Camera::Viewport() const {
  const Vector2 screen = ScreenSize();
  // The smaller ratio lets the whole canvas fit: a 1920 x 1200 window gives min(1.5, 1.67) = 1.5,
  // so 1920 x 1080 with 60 pixels left above and below.
  const float scale = std::min(screen.x / CANVAS_WIDTH, screen.y / CANVAS_HEIGHT);
  const float w = CANVAS_WIDTH * scale, h = CANVAS_HEIGHT * scale;
  return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

Vector2 Camera::ScreenToCanvas(Vector2 screen) const {
  const Rect view = Viewport();
  // An empty viewport would mean dividing by zero below.
  if (view.w <= 0 || view.h <= 0) return {};
  return {(screen.x - view.x) * CANVAS_WIDTH / view.w, (screen.y - view.y) * CANVAS_HEIGHT / view.h};
}

Vector2 Camera::CanvasToScreen(Vector2 canvas) const {
  const Rect view = Viewport();
  return {view.x + canvas.x * view.w / CANVAS_WIDTH, view.y + canvas.y * view.h / CANVAS_HEIGHT};
}

Vector2 Camera::CanvasToWorld(Vector2 canvas) const {
  const float worldHeight = 2 * halfHeight;
  const float worldWidth = worldHeight * CANVAS_WIDTH / CANVAS_HEIGHT;
  // World y grows upwards, canvas y downwards: with halfHeight 5.4, canvas y 0 is center.y + 5.4.
  return {center.x + (canvas.x / CANVAS_WIDTH - 0.5f) * worldWidth,
          center.y - (canvas.y / CANVAS_HEIGHT - 0.5f) * worldHeight};
}

Vector2 Camera::WorldToCanvas(Vector2 world) const {
  const float worldHeight = 2 * halfHeight;
  const float worldWidth = worldHeight * CANVAS_WIDTH / CANVAS_HEIGHT;
  return {((world.x - center.x) / worldWidth + 0.5f) * CANVAS_WIDTH,
          (0.5f - (world.y - center.y) / worldHeight) * CANVAS_HEIGHT};
}

Vector2 Camera::ScreenToWorld(Vector2 screen) const { return CanvasToWorld(ScreenToCanvas(screen)); }

Vector2 Camera::WorldToScreen(Vector2 world) const { return CanvasToScreen(WorldToCanvas(world)); }

}  // namespace horde
