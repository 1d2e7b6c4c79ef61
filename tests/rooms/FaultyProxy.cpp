#include "FaultyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace horde::rooms::test {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Moves what `from` has to `to`; false once `from` has closed or failed.
bool Pass(int from, int to) {
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t wrote = ::write(to, buffer + sent, static_cast<std::size_t>(got - sent));
    if (wrote <= 0) return false;
    sent += wrote;
  }
  return true;
}

}  // namespace

FaultyProxy::FaultyProxy(std::uint16_t servicePort) : servicePort(servicePort) {
  listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 4);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  thread = std::thread([this] { Relay(); });
}

FaultyProxy::~FaultyProxy() {
  stopping = true;
  thread.join();
  ::close(listener);
}

void FaultyProxy::Relay() {
  while (!stopping) {
    // Every wait is short, so that the destructor is never held up for long.
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    const int service = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(servicePort);
    const int cutsBefore = cuts;
    ++connections;
    if (::connect(service, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      pollfd both[] = {{client, POLLIN, 0}, {service, POLLIN, 0}};
      while (!stopping && cuts == cutsBefore) {
        if (stalled) {
          // Whatever arrives now stays unread in the kernel: the peers hear nothing, not even a
          // close.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        if (::poll(both, 2, 20) <= 0) continue;
        if ((both[0].revents & (POLLIN | POLLHUP)) && !Pass(client, service)) break;
        if ((both[1].revents & (POLLIN | POLLHUP)) && !Pass(service, client)) break;
      }
    }
    ::close(client);
    ::close(service);
  }
}

}  // namespace horde::rooms::test
