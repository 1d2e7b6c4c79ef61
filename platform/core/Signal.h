#pragma once
// Something a lower component tells whoever listens, without knowing who: a manager above
// connects a handler, the component raises the signal. Each handler is connected under an
// owner key (the address of something the subscriber owns), so connecting again replaces
// it instead of adding a second copy; handlers run in the order they were first connected.

#include <functional>
#include <utility>
#include <vector>

namespace horde {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  /// Connects `handler` under `owner`, replacing the one `owner` connected before.
  void Connect(const void* owner, Handler handler) {
    for (auto& [key, existing] : handlers_)
      if (key == owner) {
        existing = std::move(handler);
        return;
      }
    handlers_.emplace_back(owner, std::move(handler));
  }
  void Disconnect(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& entry) { return entry.first == owner; });
  }
  /// Runs every handler; one may connect or disconnect handlers meanwhile (it runs on a copy).
  void Raise(Args... args) const {
    if (handlers_.empty()) return;
    const auto handlers = handlers_;
    for (const auto& [key, handler] : handlers) handler(args...);
  }
  bool IsConnected() const { return !handlers_.empty(); }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

}  // namespace horde
