// A TCP relay on 127.0.0.1 between one client and a service, for the tests of a network that
// fails without a word: once stalled it forwards nothing more either way and closes nothing,
// as a pulled cable or a frozen router does (no FIN, no reset).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace horde::test {

class StallingProxy {
 public:
  /// Listens on 127.0.0.1 (a port the system picks) and relays one connection to
  /// 127.0.0.1:servicePort.
  explicit StallingProxy(std::uint16_t servicePort);
  /// Closes every socket and stops the relay.
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;

  std::uint16_t Port() const { return port; }
  /// From now on nothing passes in either direction; both sockets stay open.
  void Stall() { stalled = true; }

 private:
  void Relay();

  std::uint16_t servicePort;
  std::uint16_t port = 0;
  int listener = -1;
  std::atomic<bool> stalled{false};
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace horde::test
