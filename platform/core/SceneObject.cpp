/*
 * Keeps a tree of objects whose positions are stored relative to the parent, so the world position
 * and the effective active state are worked out by walking up the parents at each call. Scale
 * plays no part in positions. An object that has an engine tells it about changes of the active
 * flag and about new components.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Engine.h"

namespace horde {

namespace {
std::atomic<int> nextObjectId{1};
}

SceneObject::SceneObject(std::string name, std::string tag)
    : name_(std::move(name)), tag_(std::move(tag)), id_(nextObjectId++) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* object = this; object; object = object->parent_)
    if (!object->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (engine_) engine_->activityChanged_ = true;
}

Vector3 SceneObject::Position() const {
  Vector3 position = localPosition_;
  for (const SceneObject* p = parent_; p; p = p->parent_) position = position + p->localPosition_;
  return position;
}

void SceneObject::SetPosition(Vector3 world) {
  Vector3 parentPosition = parent_ ? parent_->Position() : Vector3{};
  localPosition_ = world - parentPosition;
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_ || parent == this) return;
  // Read under the old parent and written back under the new one: an object at world x 5 put under
  // a parent at x 2 gets local x 3.
  Vector3 world = Position();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  SetPosition(world);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

void SceneObject::MakeEngineCurrent() const {
  if (engine_) engine_->MakeCurrent();
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  // Set before the engine hears of the component.
  component->object_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  if (engine_) engine_->ComponentAdded(*this, ref);
  return ref;
}

}  // namespace horde
