#pragma once
// A non-owning reference to a scene object or component that reads as absent once its
// target has been destroyed, so game code never follows a dangling pointer.

#include <memory>

namespace horde {

/// The liveness flag shared between an object and every reference to it.
class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<bool>(true)) {}
  Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new life
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { *alive_ = false; }
  void End() { *alive_ = false; }
  bool Alive() const { return *alive_; }
  const std::shared_ptr<bool>& Flag() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

/// Reference to a T that is reachable while the T lives and empty afterwards.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      target_ = target;
      alive_ = target->LifeFlag();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : target_(other.Raw()), alive_(other.Flag()) {}

  /// The target, or nullptr once it has been destroyed.
  T* Get() const { return alive_ && *alive_ ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() {
    target_ = nullptr;
    alive_.reset();
  }
  bool Is(const T* other) const { return Get() == other && other; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

  T* Raw() const { return target_; }
  const std::shared_ptr<bool>& Flag() const { return alive_; }

 private:
  T* target_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace horde
