#pragma once
// Everything one frame shows, in drawing order: world sprites sorted by sorting order, then
// interface widgets, then the fade. Backends only read it; tests assert on it.

#include <string>
#include <vector>

#include "platform/Math.h"

namespace horde {

struct DrawCommand {
  enum class Kind { Sprite, Rect, Picture, Text };
  Kind kind = Kind::Sprite;
  /// Sprites: world centre and size in world units. Interface: canvas rectangle in pixels of
  /// the 1280 x 720 reference canvas.
  Vector2 center;
  Vector2 size;
  Rect rect;
  std::string picture;
  std::string text;
  Color color;
  float fontSize = 24;
  int align = 0;  // text: -1 left, 0 centre, 1 right
  bool flipX = false;
  /// Degrees, counter-clockwise (sprites).
  float rotation = 0;
  int sortingOrder = 0;
  /// Object name, for tests and debugging.
  std::string owner;
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

struct DrawList {
  /// World view: the camera centre and half height in world units.
  Vector2 cameraCenter;
  float cameraHalfHeight = 5;
  Color background{0.08f, 0.09f, 0.1f, 1};
  std::vector<DrawCommand> world;
  std::vector<DrawCommand> canvas;
  /// Colour of the scene fade over everything; alpha 0 when no fade runs.
  Color fade{0, 0, 0, 0};

  friend bool operator==(const DrawList&, const DrawList&) = default;

  void Clear() {
    world.clear();
    canvas.clear();
    fade = {0, 0, 0, 0};
  }
};

/// Size of the interface canvas that every backend scales to its window.
constexpr float CANVAS_WIDTH = 1280;
constexpr float CANVAS_HEIGHT = 720;

}  // namespace horde
