#pragma once
// A convex polygon contact shape on a scene object. Solid or trigger: a start of contact is
// reported only when at least one of the two shapes is a trigger. Shapes that only answer
// point queries (the tiles) switch contact detection off.

#include <vector>

#include "platform/Math.h"
#include "platform/core/Component.h"

namespace horde {

class PolygonCollider : public ComponentOf<PolygonCollider> {
 public:
  PolygonCollider() { WantHooks(HookContactShape); }
  explicit PolygonCollider(std::vector<Vector2> points) : points(std::move(points)) { WantHooks(HookContactShape); }
  /// An axis-aligned box of the given size centred on the object.
  static std::vector<Vector2> Box(float width, float height);

  /// Corners in the object's local space (scaled by its scale), convex, any winding.
  std::vector<Vector2> points;
  /// False for shapes that are only hit by pointer and point queries.
  bool detectsContacts = true;

  bool IsTrigger() const { return isTrigger_; }
  /// A shape made a trigger joins the engine's short list of triggers, which is all that
  /// contact detection looks at to learn whether a step can have contacts at all.
  void SetTrigger(bool trigger);

  /// Corners in world space.
  void WorldPoints(std::vector<Vector2>& out) const;
  bool OverlapPoint(Vector2 world) const;

 private:
  bool isTrigger_ = false;
};

}  // namespace horde
