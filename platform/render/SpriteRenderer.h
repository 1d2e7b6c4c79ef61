#pragma once
// Draws one picture at its object's position: tint, sorting order (higher on top), shown or
// hidden, mirrored when the object's x scale is negative.

#include <string>

#include "platform/Math.h"
#include "platform/core/Component.h"

namespace horde {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  /// Name of a picture in assets/pictures (without .svg).
  std::string picture;
  Color color;
  int sortingOrder = 0;
  bool visible = true;
  /// Size in world units before the object's scale.
  Vector2 size{1, 1};
  /// Offset from the object's position in world units.
  Vector2 offset;

  const Color& GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { sortingOrder = order; }
  bool FlipX() const;
};

}  // namespace horde
