#pragma once
// The world view: which part of the world the window shows, and conversion between window
// pixels, canvas pixels (1280 x 720) and world units. The view keeps its aspect ratio and is
// letterboxed into the window, so the board scales to fit any window.

#include "platform/Math.h"

namespace horde {

class Backend;

class Camera {
 public:
  explicit Camera(const Backend& backend) : backend_(backend) {}

  Vector2 center{0, 0};
  /// Half of the visible world height in world units.
  float halfHeight = 5.4f;

  /// Window size in pixels.
  Vector2 ScreenSize() const;
  /// The part of the window the canvas fills (letterboxed 16:9), in window pixels.
  Rect Viewport() const;
  Vector2 ScreenToWorld(Vector2 screen) const;
  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  Vector2 WorldToCanvas(Vector2 world) const;
  Vector2 CanvasToWorld(Vector2 canvas) const;

 private:
  const Backend& backend_;
};

}  // namespace horde
