#pragma once
// Contact detection between the polygon shapes of the live scene: start-of-contact reports
// after each fixed step and the shape found at a world point.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"

namespace horde {

class PolygonCollider;
class Engine;

class Physics {
 public:
  /// Finds the pairs that began to overlap since the last step and reports each once to the
  /// components of both objects (a trigger must be involved). `triggers` holds every shape
  /// of `colliders` that is a trigger (it may hold more).
  void Step(const std::vector<PolygonCollider*>& colliders, const std::vector<PolygonCollider*>& triggers);
  /// The topmost active shape containing the point: highest sprite sorting order, then the
  /// latest created; nullptr if none.
  PolygonCollider* OverlapPoint(Vector2 world, const std::vector<PolygonCollider*>& colliders) const;
  void Forget(const PolygonCollider* collider);

 private:
  struct Shape {
    PolygonCollider* collider = nullptr;
    std::vector<Vector2> corners;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  std::unordered_set<std::uint64_t> touching_;
  std::vector<std::uint64_t> scratch_;
  // Kept between steps so that the corner buffers are not allocated again every step.
  std::vector<Shape> shapes_;
  std::vector<Shape*> order_;
  std::vector<std::pair<PolygonCollider*, PolygonCollider*>> started_;
};

}  // namespace horde
