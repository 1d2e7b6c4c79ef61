#pragma once
// One live instance per manager class, reached from anywhere: `GameManager::Instance()`.
// The instance is bound lazily, kept while it lives, and rebound only once it has been
// destroyed (with its scene, for example). A second live instance found while the first lives
// loses its manager component; its scene object stays.
//
// Managers register themselves when constructed, so `Instance` never searches the scene.

#include <algorithm>
#include <vector>

#include "platform/Runtime.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace horde {

template <class T>
class Singleton : public Component {
 public:
  /// The shared instance in the scenes now loaded, or nullptr if there is none.
  static T* Instance() {
    auto& candidates = Candidates();
    std::erase_if(candidates, [](const Ref<T>& ref) { return !ref; });
    if (!stored_) {
      stored_.Reset();
      for (auto& candidate : candidates)
        if (IsLive(*candidate)) {
          stored_ = candidate;
          break;
        }
      return stored_.Get();
    }
    for (auto it = candidates.begin(); it != candidates.end();) {
      T* candidate = it->Get();
      if (candidate != stored_.Get() && IsLive(*candidate)) {
        DestroyComponent(*candidate);
        it = candidates.erase(it);
      } else {
        ++it;
      }
    }
    return stored_.Get();
  }

 protected:
  Singleton() { Candidates().push_back(Ref<T>(static_cast<T*>(this))); }
  Singleton(const Singleton& other) : Component(other) { Candidates().push_back(Ref<T>(static_cast<T*>(this))); }

 private:
  static bool IsLive(const T& candidate) {
    if (!candidate.HasObject() || candidate.DestroyRequested()) return false;
    const SceneObject& object = candidate.Object();
    return !object.IsTemplate() && !object.IsDestroyRequested() && object.ActiveInHierarchy();
  }
  static std::vector<Ref<T>>& Candidates() {
    static std::vector<Ref<T>> candidates;
    return candidates;
  }
  static inline Ref<T> stored_;
};

/// Supplies Clone for a manager that derives from Singleton of itself.
template <class T>
class SingletonOf : public Singleton<T> {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace horde
