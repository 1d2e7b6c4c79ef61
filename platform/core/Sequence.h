#pragma once
// Step-wise sequences: C++20 coroutines that wait in game time and resume between frames.
//
//   Sequence Blink(Tile& tile) {
//     tile.ColorTile();
//     co_await WaitSeconds(2);      // game time: frozen while the time scale is 0
//     tile.UnColorTile();
//     co_await NextFrame();
//     co_await OtherSequence();     // runs a nested sequence to its end
//   }
//
// A sequence is started on a component (Component::StartSequence), runs at once up to its
// first wait, belongs to that component's object and ends with it.

#include <coroutine>
#include <exception>
#include <utility>

namespace horde {

class SequenceRunner;

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // game logic throws nothing
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to whoever runs it.
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a sequence inside another runs it as a nested step to its end.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(std::coroutine_handle<> parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

/// Waits the given seconds of game time (scaled; frozen while the time scale is 0).
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};

}  // namespace horde
