#pragma once
// A program-wide name for a value that each engine holds on its own: `GameManager::CURRENT_TURN`
// reads and writes the current engine's copy, so game code keeps its one name for the value
// while two engines in one process each keep their own. Every engine starts from the initial
// value given here.
//
//   static inline EngineValue<bool> IS_IN_GAME{false};
//   if (Globals::IS_IN_GAME) ...;  Globals::IS_IN_GAME = true;

#include <cstddef>
#include <optional>
#include <ostream>
#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/EngineSlots.h"

namespace horde {

template <class T>
class EngineValue {
 public:
  explicit EngineValue(T initial) : initial_(std::move(initial)), id_(EngineSlots::NewId()) {}
  EngineValue(const EngineValue&) = delete;
  EngineValue& operator=(const EngineValue&) = delete;

  /// The current engine's value (with no engine running, the one kept outside every engine).
  T& Get() const {
    std::optional<T>& value = Engine::CurrentSlots().At<std::optional<T>>(id_);
    if (!value) value = initial_;
    return *value;
  }
  operator T() const { return Get(); }
  EngineValue& operator=(T value) {
    Get() = std::move(value);
    return *this;
  }
  template <class U>
  EngineValue& operator+=(const U& amount) {
    Get() += amount;
    return *this;
  }
  template <class U>
  EngineValue& operator-=(const U& amount) {
    Get() -= amount;
    return *this;
  }
  T& operator++() { return ++Get(); }
  T& operator--() { return --Get(); }

  /// A test's failure message shows the current value, not the name's bytes.
  friend void PrintTo(const EngineValue& name, std::ostream* out) {
    const T& value = name.Get();
    if constexpr (requires { *out << value; })
      *out << value;
    else if constexpr (std::is_enum_v<T>)
      *out << static_cast<std::underlying_type_t<T>>(value);
    else
      *out << "(a value)";
  }

 private:
  T initial_;
  std::size_t id_;
};

}  // namespace horde
