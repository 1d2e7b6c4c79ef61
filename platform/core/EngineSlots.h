#pragma once
// The values that a game keeps for its whole run (which manager is bound, whose turn it is,
// the match flags, the event listeners, the generator), held by the engine the game runs in
// rather than by the process, so that two engines in one process never share them.
//
// A slot is made on first use: by its type (`Get<T>()`), or by a number handed out once to
// each program-wide name (`EngineValue`).

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace horde {

class EngineSlots {
 public:
  EngineSlots() = default;
  EngineSlots(const EngineSlots&) = delete;
  EngineSlots& operator=(const EngineSlots&) = delete;

  /// This store's T, value-initialised on first use.
  template <class T>
  T& Get() {
    return At<T>(IdOf<T>());
  }

  /// The T in slot `id` (from NewId), value-initialised on first use.
  template <class T>
  T& At(std::size_t id) {
    if (id >= slots_.size()) slots_.resize(id + 1);
    auto& slot = slots_[id];
    if (!slot) slot = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>*>(slot.get())->value;
  }

  /// A slot number that no other type or name uses, in any store.
  static std::size_t NewId() {
    static std::atomic<std::size_t> next{0};
    return next++;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class T>
  struct Holder : Slot {
    T value{};
  };
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NewId();
    return id;
  }

  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace horde
