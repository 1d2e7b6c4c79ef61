// A TCP relay on 127.0.0.1 between a client and a service that can cut the connection it
// carries, as a network that drops: both sockets are closed at once, and the relay waits for
// the client's next connection, which it carries as before.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace horde::rooms::test {

class CuttingProxy {
 public:
  /// Listens on 127.0.0.1 (a port the system picks) and relays each connection in turn to
  /// 127.0.0.1:servicePort.
  explicit CuttingProxy(std::uint16_t servicePort);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  std::uint16_t Port() const { return port; }
  /// Ends the connection being relayed, both ways.
  void Cut() { cuts++; }
  /// Connections the relay has carried so far.
  int Connections() const { return connections; }

 private:
  void Relay();

  std::uint16_t servicePort;
  std::uint16_t port = 0;
  int listener = -1;
  std::atomic<int> cuts{0};
  std::atomic<int> connections{0};
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace horde::rooms::test
