#pragma once
// The table of named handlers that the scene data binds its buttons, sliders and text fields
// to ("onClick": "MenuController.Options"). Each component that owns handlers registers them
// under "Owner.Operation" before any scene loads; the scene loader refuses a control that
// names a handler missing from the table, so a misspelt name is found when the scene opens.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace horde {

class ControlHandlers {
 public:
  /// A handler gets the control that called it (the button, slider or text field object).
  using Handler = std::function<void(SceneObject& control)>;

  /// Adds or replaces the handler named `name` (program-wide).
  static void Register(const std::string& name, Handler handler);
  static bool Has(const std::string& name);
  /// Runs the named handler for `control`; an unknown name writes one log line.
  static void Call(const std::string& name, SceneObject& control);

  /// Registers "owner.Operation" for each member operation of T: when called, the first
  /// live, active T of the running scene carries it out (one log line when there is none).
  template <class T>
  static void RegisterOwner(const std::string& owner,
                            std::initializer_list<std::pair<const char*, void (T::*)()>> operations) {
    // Clang 14 cannot capture a structured binding by name, hence the init-capture.
    for (auto& [name, operation] : operations)
      Register(owner + "." + name, [owner, operation = operation](SceneObject&) {
        if (T* target = Target<T>(owner)) (target->*operation)();
      });
  }
  /// The same for operations that take the calling control.
  template <class T>
  static void RegisterOwnerWithControl(
      const std::string& owner, std::initializer_list<std::pair<const char*, void (T::*)(SceneObject&)>> operations) {
    for (auto& [name, operation] : operations)
      Register(owner + "." + name, [owner, operation = operation](SceneObject& control) {
        if (T* target = Target<T>(owner)) (target->*operation)(control);
      });
  }

 private:
  static void NoOwner(const std::string& owner);
  template <class T>
  static T* Target(const std::string& owner) {
    T* target = Engine::HasCurrent() ? Engine::Current().FindObjectOfType<T>() : nullptr;
    if (!target) NoOwner(owner);
    return target;
  }
};

}  // namespace horde
