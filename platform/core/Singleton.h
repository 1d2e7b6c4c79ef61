#pragma once
// One live instance per manager class, reached from anywhere: `GameManager::Instance()`.
// The instance is bound lazily, kept while it lives, and rebound only once it has been
// destroyed (with its scene, for example). A second live instance found while the first lives
// loses its manager component; its scene object stays.
//
// Managers register themselves when constructed, so `Instance` never searches the scene. The
// binding and the candidates are the current engine's (EngineSlots): two engines in one
// process each bind their own managers.
//
// A manager may implement an interface that a lower folder owns (`SingletonOf<GameManager,
// MatchState>`): the lower folder then reaches the same bound instance through
// `ManagerInterface<MatchState>::Instance()` without knowing the manager's class.

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Runtime.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace horde {

/// The way from a lower folder's interface to the manager that implements it. The links are
/// code (each manager class's own Instance, recorded when a manager of the class is made), so
/// they hold in every engine alike; the answer is that of the current engine.
template <class Interface>
class ManagerInterface {
 public:
  using Finder = Interface* (*)();

  /// The bound manager that implements Interface in the current engine, or nullptr. With two
  /// classes implementing it (a test's stand-in beside the real manager), the first class
  /// made that has one bound answers.
  static Interface* Instance() {
    for (auto& slot : finders_) {
      Finder find = slot.load(std::memory_order_acquire);
      if (!find) break;
      if (Interface* found = find()) return found;
    }
    return nullptr;
  }
  /// Records `find` once; a class beyond the few an interface has is a fault of the code.
  static void Link(Finder find) {
    for (auto& slot : finders_) {
      Finder expected = nullptr;
      if (slot.compare_exchange_strong(expected, find, std::memory_order_acq_rel) || expected == find) return;
    }
    assert(false && "too many manager classes implement one interface");
  }

 private:
  static constexpr std::size_t MAX_CLASSES = 4;
  static inline std::array<std::atomic<Finder>, MAX_CLASSES> finders_{};
};

template <class T, class Base = Component>
class Singleton : public Base {
 public:
  /// The shared instance in the scenes now loaded, or nullptr if there is none.
  static T* Instance() {
    Binding& binding = Engine::CurrentSlots().Get<Binding>();
    // Asked every frame: with the bound manager alive and the only one made, there is nothing
    // to rebind or remove (a live bound manager keeps its place among the candidates).
    if (binding.candidates.size() == 1)
      if (T* bound = binding.stored.Get()) return bound;
    return Rebind(binding);
  }

 protected:
  Singleton() { Register(); }
  Singleton(const Singleton& other) : Base(other) { Register(); }

 private:
  // Per engine: the managers made so far that may still be bound, and the bound one.
  // The candidates are held as this base: a manager registers from this constructor, before
  // the rest of its class is made, so it cannot yet be named as a T.
  struct Binding {
    std::vector<Ref<Singleton>> candidates;
    Ref<T> stored;
  };

  // Forgets destroyed candidates, binds the first live one if none is bound, and removes the
  // manager component of every other live one.
  [[gnu::noinline]] static T* Rebind(Binding& binding) {
    auto& candidates = binding.candidates;
    std::erase_if(candidates, [](const Ref<Singleton>& ref) { return !ref; });
    if (!binding.stored) {
      binding.stored.Reset();
      for (auto& candidate : candidates)
        if (IsLive(*candidate)) {
          binding.stored = Ref<T>(static_cast<T*>(candidate.Get()));
          break;
        }
      return binding.stored.Get();
    }
    for (auto it = candidates.begin(); it != candidates.end();) {
      Singleton* candidate = it->Get();
      if (candidate != binding.stored.Get() && IsLive(*candidate)) {
        DestroyComponent(*candidate);
        it = candidates.erase(it);
      } else {
        ++it;
      }
    }
    return binding.stored.Get();
  }

  void Register() {
    Engine::CurrentSlots().Get<Binding>().candidates.push_back(Ref<Singleton>(this));
    if constexpr (!std::is_same_v<Base, Component>) ManagerInterface<Base>::Link([]() -> Base* { return Instance(); });
  }
  static Base* InstanceAs() { return Instance(); }
  static bool IsLive(const Singleton& candidate) {
    if (!candidate.HasObject() || candidate.DestroyRequested()) return false;
    const SceneObject& object = candidate.Object();
    return !object.IsTemplate() && !object.IsDestroyRequested() && object.ActiveInHierarchy();
  }
};

/// Supplies Clone for a manager that derives from Singleton of itself; `Base` is a lower
/// folder's interface (a Component) that the manager implements, if any.
template <class T, class Base = Component>
class SingletonOf : public Singleton<T, Base> {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace horde
