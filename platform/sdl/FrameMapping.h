#pragma once
// Where a frame's world and canvas coordinates land in the window's pixels: the 1280 x 720
// canvas scaled uniformly into the largest 16:9 rectangle centred in the window, and the world
// view (2 * halfHeight units tall, 16:9 wide, y up) filling that same rectangle. The same
// mapping as Camera's, so a press lands on what is drawn under it.

#include <algorithm>

#include "platform/Math.h"
#include "platform/render/DrawList.h"

namespace horde {

struct FrameMapping {
  /// The letterboxed 16:9 part of a window of `width` x `height` pixels.
  static Rect Viewport(float width, float height) {
    const float scale = std::min(width / CANVAS_WIDTH, height / CANVAS_HEIGHT);
    const float w = CANVAS_WIDTH * scale, h = CANVAS_HEIGHT * scale;
    return {(width - w) / 2, (height - h) / 2, w, h};
  }

  FrameMapping(Rect viewport, Vector2 cameraCenter, float cameraHalfHeight)
      : viewport(viewport), cameraCenter(cameraCenter), cameraHalfHeight(cameraHalfHeight) {}

  Rect viewport;
  Vector2 cameraCenter;
  float cameraHalfHeight;

  /// Window pixels per canvas pixel.
  float CanvasScale() const { return viewport.h / CANVAS_HEIGHT; }
  /// Window pixels per world unit.
  float PixelsPerUnit() const { return cameraHalfHeight > 0 ? viewport.h / (2 * cameraHalfHeight) : 0; }

  Rect CanvasToPixels(const Rect& canvas) const {
    const float s = CanvasScale();
    return {viewport.x + canvas.x * s, viewport.y + canvas.y * s, canvas.w * s, canvas.h * s};
  }

  /// The pixel rectangle of a world-space box given by its centre and size.
  Rect WorldToPixels(Vector2 center, Vector2 size) const {
    const float ppu = PixelsPerUnit();
    const float x = viewport.x + viewport.w / 2 + (center.x - cameraCenter.x) * ppu;
    const float y = viewport.y + viewport.h / 2 - (center.y - cameraCenter.y) * ppu;
    const float w = size.x * ppu, h = size.y * ppu;
    return {x - w / 2, y - h / 2, w, h};
  }
};

}  // namespace horde
