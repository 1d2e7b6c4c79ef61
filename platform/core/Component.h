#pragma once
// A piece of behaviour or data attached to a scene object. Game classes (Tile, Zombie,
// GameManager ...) are components; the runtime calls their hooks from the frame loop.

#include <cstdint>
#include <memory>

#include "platform/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace horde {

class SceneObject;
class PolygonCollider;

/// Where the pointer is, in screen pixels and in world units, and which button acts.
struct PointerEvent {
  Vector2 screen;
  Vector2 world;
  int button = 0;  // 0 primary, 1 secondary
};

/// The hooks a component asks the frame loop for; the loop skips the others.
enum Hook : std::uint32_t {
  HookUpdate = 1u << 0,
  HookFixedUpdate = 1u << 1,
  /// A contact shape: the engine keeps it in its list for the physics pass and the presses.
  HookContactShape = 1u << 2,
  /// An interface widget: the engine keeps it in its list for the canvas.
  HookWidget = 1u << 3,
};

/// Base of every component. The hooks are called on the main thread only.
class Component {
 public:
  Component() = default;
  Component(const Component& other) : hooks_(other.hooks_), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// A fresh copy of this component's data (for copying templates); hooks are not run.
  virtual std::unique_ptr<Component> Clone() const = 0;

  /// Once, when the component's object is created or copied.
  virtual void Awake() {}
  /// Once, before the first frame in which the component runs.
  virtual void Start() {}
  /// Every frame, if the component asked for HookUpdate.
  virtual void Update() {}
  /// Every fixed step of game time, if the component asked for HookFixedUpdate.
  virtual void FixedUpdate() {}
  /// This object's contact shape started to touch `other` (at least one is a trigger).
  virtual void OnContactStart(PolygonCollider& /*other*/) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// Just before the component is destroyed (with its object or alone).
  virtual void OnDestroy() {}

  SceneObject& Object() const { return *object_; }
  bool HasObject() const { return object_ != nullptr; }
  /// Destroy was asked for; the component goes at the end of the frame.
  bool DestroyRequested() const { return destroyRequested_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  std::uint32_t Hooks() const { return hooks_; }

  /// Starts a step-wise sequence owned by this component's object; it runs at once up to its
  /// first wait and ends with the object.
  void StartSequence(Sequence sequence);
  /// Ends every sequence owned by this component's object.
  void StopAllSequences();

  const std::shared_ptr<bool>& LifeFlag() const { return life_.Flag(); }
  bool Alive() const { return life_.Alive(); }

 protected:
  void WantHooks(std::uint32_t hooks) { hooks_ |= hooks; }
  /// Something the engine sorts components by changed: its lists are rebuilt before the next use.
  void HookListsChanged();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool started_ = false;
  bool destroyRequested_ = false;
  Lifetime life_;
};

/// Supplies Clone for a concrete component through its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace horde
