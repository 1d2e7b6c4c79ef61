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
  /// components of both objects (a trigger must be involved).
  void Step(const std::vector<PolygonCollider*>& colliders);
  /// The topmost active shape containing the point: highest sprite sorting order, then the
  /// latest created; nullptr if none.
  PolygonCollider* OverlapPoint(Vector2 world, const std::vector<PolygonCollider*>& colliders) const;
  /// Whether two shapes overlap now (separating axis test).
  static bool Overlaps(const PolygonCollider& a, const PolygonCollider& b);
  void Forget(const PolygonCollider* collider);

 private:
  std::unordered_set<std::uint64_t> touching_;
  std::vector<std::uint64_t> scratch_;
};

}  // namespace horde
