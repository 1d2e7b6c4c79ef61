#include "platform/physics/PolygonCollider.h"

#include "platform/core/SceneObject.h"

namespace horde {

std::vector<Vector2> PolygonCollider::Box(float width, float height) {
  const float hw = width / 2, hh = height / 2;
  return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
}

void PolygonCollider::SetTrigger(bool trigger) {
  if (trigger && !isTrigger_) HookListsChanged();
  isTrigger_ = trigger;
}

void PolygonCollider::WorldPoints(std::vector<Vector2>& out) const {
  out.clear();
  const Vector3 position = Object().Position();
  const Vector3 scale = Object().Scale();
  for (const Vector2& p : points) out.push_back({position.x + p.x * scale.x, position.y + p.y * scale.y});
}

bool PolygonCollider::OverlapPoint(Vector2 world) const {
  const std::size_t n = points.size();
  if (n < 3) return false;
  // The world corners as WorldPoints gives them, worked out on the way: a press tests every
  // shape of the board.
  const Vector3 position = Object().Position();
  const Vector3 scale = Object().Scale();
  auto corner = [&](std::size_t i) -> Vector2 {
    return {position.x + points[i].x * scale.x, position.y + points[i].y * scale.y};
  };
  // Inside a convex polygon: the point lies on the same side of every edge.
  int sign = 0;
  Vector2 first = corner(0), a = first;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 b = i + 1 < n ? corner(i + 1) : first;
    const float cross = (b.x - a.x) * (world.y - a.y) - (b.y - a.y) * (world.x - a.x);
    a = b;
    if (cross == 0) continue;
    int s = cross > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

}  // namespace horde
