#pragma once
// One event of the room service adapter: a subscriber list of handlers, each a method bound to
// its object. Two handlers are equal when they name the same object and the same method, so a
// subscriber can unsubscribe with a handler made anew.

#include <algorithm>
#include <vector>

namespace horde {

template <class... Args>
class ServiceHandler {
 public:
  /// The handler that calls `(target.*Method)(args...)`.
  template <class T, void (T::*Method)(Args...)>
  static ServiceHandler Of(T& target) {
    return ServiceHandler(&target, [](void* object, Args... args) { (static_cast<T*>(object)->*Method)(args...); });
  }

  void operator()(Args... args) const { call(target, args...); }
  bool operator==(const ServiceHandler& other) const { return target == other.target && call == other.call; }

 private:
  using Thunk = void (*)(void*, Args...);
  ServiceHandler(void* target, Thunk call) : target(target), call(call) {}
  void* target;
  Thunk call;
};

template <class... Args>
class ServiceEvent {
 public:
  using Handler = ServiceHandler<Args...>;

  void Subscribe(const Handler& handler) { handlers.push_back(handler); }
  /// Removes one handler equal to `handler`; one that is not subscribed is ignored.
  void Unsubscribe(const Handler& handler) {
    auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it != handlers.end()) handlers.erase(it);
  }
  bool HasSubscribers() const { return !handlers.empty(); }
  std::size_t SubscriberCount() const { return handlers.size(); }

  /// Calls every subscriber in the order of subscription; with none, nothing happens. A
  /// handler that unsubscribes others while it runs does not stop this round.
  void Raise(Args... args) const {
    if (handlers.empty()) return;
    const std::vector<Handler> round = handlers;
    for (const Handler& handler : round) handler(args...);
  }

 private:
  std::vector<Handler> handlers;
};

}  // namespace horde
