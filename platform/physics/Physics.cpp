#include "platform/physics/Physics.h"

#include <algorithm>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/SpriteRenderer.h"

namespace horde {

namespace {

std::uint64_t PairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// Projects both polygons on each edge normal; a gap on any axis separates them.
bool Separated(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    Vector2 p = a[i], q = a[(i + 1) % a.size()];
    Vector2 axis{-(q.y - p.y), q.x - p.x};
    float minA = std::numeric_limits<float>::max(), maxA = -minA, minB = minA, maxB = -minA;
    for (auto& v : a) {
      float d = Vector2::Dot(v, axis);
      minA = std::min(minA, d);
      maxA = std::max(maxA, d);
    }
    for (auto& v : b) {
      float d = Vector2::Dot(v, axis);
      minB = std::min(minB, d);
      maxB = std::max(maxB, d);
    }
    if (maxA < minB || maxB < minA) return true;
  }
  return false;
}

bool CornersOverlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  if (a.size() < 3 || b.size() < 3) return false;
  return !Separated(a, b) && !Separated(b, a);
}

template <class Shape>
void Bounds(Shape& shape) {
  shape.minX = shape.minY = std::numeric_limits<float>::max();
  shape.maxX = shape.maxY = -std::numeric_limits<float>::max();
  for (auto& v : shape.corners) {
    shape.minX = std::min(shape.minX, v.x);
    shape.maxX = std::max(shape.maxX, v.x);
    shape.minY = std::min(shape.minY, v.y);
    shape.maxY = std::max(shape.maxY, v.y);
  }
}

}  // namespace

void Physics::Step(const std::vector<PolygonCollider*>& colliders, const std::vector<PolygonCollider*>& triggers) {
  // Contacts only start where a trigger is involved, and most steps of a match have none:
  // then nothing can start and nothing is touching.
  bool anyTrigger = false;
  for (PolygonCollider* collider : triggers)
    if (collider->IsTrigger() && collider->detectsContacts && collider->IsActiveAndEnabled()) {
      anyTrigger = true;
      break;
    }
  if (!anyTrigger) {
    touching_.clear();
    return;
  }
  std::size_t used = 0;
  for (PolygonCollider* collider : colliders) {
    if (!collider->detectsContacts || !collider->IsActiveAndEnabled()) continue;
    if (used == shapes_.size()) shapes_.emplace_back();
    Shape& shape = shapes_[used++];
    shape.collider = collider;
    collider->WorldPoints(shape.corners);
    Bounds(shape);
  }
  scratch_.clear();
  started_.clear();
  // Sweep along x: after sorting by left edge, a shape can only touch the shapes that start
  // before it ends.
  order_.clear();
  for (std::size_t i = 0; i < used; ++i) order_.push_back(&shapes_[i]);
  std::sort(order_.begin(), order_.end(), [](const Shape* a, const Shape* b) { return a->minX < b->minX; });
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Shape& a = *order_[i];
    for (std::size_t j = i + 1; j < order_.size() && order_[j]->minX <= a.maxX; ++j) {
      const Shape& b = *order_[j];
      if (!a.collider->IsTrigger() && !b.collider->IsTrigger()) continue;
      if (a.maxY < b.minY || b.maxY < a.minY) continue;
      if (&a.collider->Object() == &b.collider->Object()) continue;
      if (!CornersOverlap(a.corners, b.corners)) continue;
      std::uint64_t key = PairKey(a.collider->Object().Id(), b.collider->Object().Id());
      scratch_.push_back(key);
      if (!touching_.count(key)) started_.emplace_back(a.collider, b.collider);
    }
  }
  touching_.clear();
  touching_.insert(scratch_.begin(), scratch_.end());
  // Keep the report order independent of the sweep: the order the shapes were created in.
  std::sort(started_.begin(), started_.end(), [](const auto& x, const auto& y) {
    auto key = [](const auto& pair) {
      int a = pair.first->Object().Id(), b = pair.second->Object().Id();
      return std::pair(std::min(a, b), std::max(a, b));
    };
    return key(x) < key(y);
  });
  for (auto& [first, second] : started_) {
    // The lower id is told first, so reports come in creation order on every run.
    PolygonCollider* a = first->Object().Id() < second->Object().Id() ? first : second;
    PolygonCollider* b = a == first ? second : first;
    Ref<PolygonCollider> refA(a), refB(b);
    // Reports go out after the whole step is known, so a handler that moves or destroys a
    // piece cannot change which other contacts this step reports.
    auto notify = [](Ref<PolygonCollider>& self, Ref<PolygonCollider>& other) {
      if (!self || !other) return;
      SceneObject& object = self->Object();
      for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        if (component.IsActiveAndEnabled() && other) component.OnContactStart(*other);
      }
    };
    notify(refA, refB);
    notify(refB, refA);
  }
}

PolygonCollider* Physics::OverlapPoint(Vector2 world, const std::vector<PolygonCollider*>& colliders) const {
  PolygonCollider* best = nullptr;
  int bestOrder = std::numeric_limits<int>::min();
  for (PolygonCollider* collider : colliders) {
    if (!collider->IsActiveAndEnabled() || !collider->OverlapPoint(world)) continue;
    auto* sprite = collider->Object().GetComponent<SpriteRenderer>();
    int order = sprite ? sprite->sortingOrder : 0;
    if (!best || order >= bestOrder) {
      best = collider;
      bestOrder = order;
    }
  }
  return best;
}

void Physics::Forget(const PolygonCollider* collider) {
  const auto id = static_cast<std::uint32_t>(collider->Object().Id());
  std::erase_if(touching_, [id](std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32) == id || static_cast<std::uint32_t>(key) == id;
  });
}

}  // namespace horde
