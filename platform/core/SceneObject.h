#pragma once
// An object of a scene: name, tag, parent, active flag, position, scale and its components.
// Objects are owned by the Engine; game code holds them through Ref.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Engine;

class SceneObject {
 public:
  SceneObject(std::string name, std::string tag);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  /// Unique per object over the whole run.
  int Id() const { return id_; }

  bool ActiveSelf() const { return active_; }
  /// Active itself and every parent active.
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  /// World position. Children follow their parent's moves.
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 local) { localPosition_ = local; }
  /// Own scale; a negative x mirrors the object's pictures.
  Vector3 Scale() const { return scale_; }
  void SetScale(Vector3 scale) { scale_ = scale; }

  SceneObject* Parent() const { return parent_; }
  /// Re-parents, keeping the world position.
  void SetParent(SceneObject* parent);
  const std::vector<SceneObject*>& Children() const { return children_; }
  SceneObject* FindChild(const std::string& name) const;

  /// Adds a component; Awake runs when the object is created (or at once if it already is).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    // A manager registers with the current engine while it is made, so that must be this
    // object's engine.
    MakeEngineCurrent();
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  Component& Attach(std::unique_ptr<Component> component);
  void MakeEngineCurrent() const;

  /// First component of type T (or derived from it), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
  }
  /// First component of type T on this object or its descendants.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  bool SurvivesSceneSwitch() const { return survives_; }
  bool IsTemplate() const { return isTemplate_; }
  bool IsDestroyRequested() const { return destroyRequested_; }
  const std::shared_ptr<bool>& LifeFlag() const { return life_.Flag(); }

 private:
  friend class Engine;
  friend class Component;
  std::string name_;
  std::string tag_;
  int id_;
  bool active_ = true;
  bool survives_ = false;
  bool isTemplate_ = false;
  bool created_ = false;  // Awake has run
  bool destroyRequested_ = false;
  Vector3 localPosition_;
  Vector3 scale_{1, 1, 1};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Engine* engine_ = nullptr;
  Lifetime life_;
};

}  // namespace horde
