// A TCP relay on 127.0.0.1 between a client and a service, for the tests of a network that
// fails. A cut drops the connection it carries, as a network that drops: both sockets are
// closed at once, and the relay waits for the client's next connection, which it carries as
// before. A stall forwards nothing more either way and closes nothing, as a pulled cable or a
// frozen router does (no FIN, no reset): later connections wait unanswered.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace horde::rooms::test {

class FaultyProxy {
 public:
  /// Listens on 127.0.0.1 (a port the system picks) and relays each connection in turn to
  /// 127.0.0.1:servicePort.
  explicit FaultyProxy(std::uint16_t servicePort);
  ~FaultyProxy();
  FaultyProxy(const FaultyProxy&) = delete;
  FaultyProxy& operator=(const FaultyProxy&) = delete;

  std::uint16_t Port() const { return port; }
  /// Ends the connection being relayed, both ways.
  void Cut() { cuts++; }
  /// From now on nothing passes in either direction; the sockets stay open to the end.
  void Stall() { stalled = true; }
  /// Connections the relay has carried so far.
  int Connections() const { return connections; }

 private:
  void Relay();

  std::uint16_t servicePort;
  std::uint16_t port = 0;
  int listener = -1;
  std::atomic<int> cuts{0};
  std::atomic<int> connections{0};
  std::atomic<bool> stalled{false};
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace horde::rooms::test
