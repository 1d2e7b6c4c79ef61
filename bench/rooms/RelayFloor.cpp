// horde-rooms-floor: the cost floor of relaying moves on this machine, for comparison with the
// room service. A bare epoll relay (no WebSocket, no JSON, no checks) pairs connections in
// the order they arrive and copies each 150-byte message to the partner, and with "echo" back
// to its sender too, which is the room service's pattern of one read and two writes a move.
// The client side plays the same back-and-forth as horde-rooms-load. Not a service: a
// yardstick.
//
//   horde-rooms-floor server PORT [echo]               (serves until killed)
//   horde-rooms-floor client PORT PAIRS MOVES THREADS  (prints moves per second)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int MESSAGE_BYTES = 150;
constexpr int MAX_DESCRIPTORS = 70000;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

void Watch(int epoll, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
}

void NoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int Serve(int port, bool echo) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const sockaddr_in address = Loopback(port);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4096) != 0) {
    std::perror("listen");
    return 1;
  }
  const int epoll = epoll_create1(0);
  Watch(epoll, listener);
  std::vector<int> partner(MAX_DESCRIPTORS, -1);
  int waiting = -1;
  char buffer[4096];
  epoll_event events[256];
  for (;;) {
    const int ready = epoll_wait(epoll, events, 256, -1);
    for (int i = 0; i < ready; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listener) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0 || client >= MAX_DESCRIPTORS) continue;
        NoDelay(client);
        Watch(epoll, client);
        if (waiting < 0) {
          waiting = client;
        } else {
          partner[client] = waiting;
          partner[waiting] = client;
          waiting = -1;
        }
        continue;
      }
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        close(fd);
      } else if (partner[fd] >= 0) {
        send(partner[fd], buffer, static_cast<std::size_t>(got), 0);
        if (echo) send(fd, buffer, static_cast<std::size_t>(got), 0);
      }
    }
  }
}

int Play(int port, int pairs, int moves, int threads) {
  std::atomic<long> relayed{0};
  std::atomic<int> connected{0};
  std::atomic<std::int64_t> startNanos{0};
  std::mutex pairing;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const int epoll = epoll_create1(0);
      std::vector<int> sockets;
      const sockaddr_in address = Loopback(port);
      for (int pair = t; pair < pairs; pair += threads) {
        // Both players of a pair connect one right after the other, so the relay pairs them.
        std::lock_guard lock(pairing);
        for (int side = 0; side < 2; ++side) {
          const int fd = socket(AF_INET, SOCK_STREAM, 0);
          connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
          NoDelay(fd);
          Watch(epoll, fd);
          sockets.push_back(fd);
        }
        usleep(200);  // lets the relay accept the pair before the next one arrives
      }
      // Everybody starts playing together, once every pair is in place.
      if (++connected == threads) {
        startNanos = std::chrono::steady_clock::now().time_since_epoch().count();
      }
      while (connected < threads) std::this_thread::yield();
      // The first byte names the side that sent a message, so an echo of one's own move is
      // told apart from the partner's.
      std::vector<char> side(MAX_DESCRIPTORS, 0);
      for (std::size_t i = 0; i < sockets.size(); ++i) side[sockets[i]] = i % 2 ? 'b' : 'a';
      std::vector<std::string> partial(MAX_DESCRIPTORS);
      std::vector<int> received(MAX_DESCRIPTORS, 0);
      char message[MESSAGE_BYTES];
      const auto sendMove = [&](int fd) {
        std::memset(message, 'm', sizeof message);
        message[0] = side[fd];
        send(fd, message, sizeof message, 0);
      };
      const long target = static_cast<long>(sockets.size() / 2) * moves;
      long local = 0;
      for (std::size_t i = 0; i < sockets.size(); i += 2) sendMove(sockets[i]);
      char buffer[4096];
      epoll_event events[256];
      while (local < target) {
        const int ready = epoll_wait(epoll, events, 256, 1000);
        if (ready <= 0) break;
        for (int i = 0; i < ready; ++i) {
          const int fd = events[i].data.fd;
          const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
          if (got <= 0) continue;
          std::string& bytes = partial[fd];
          bytes.append(buffer, static_cast<std::size_t>(got));
          std::size_t at = 0;
          for (; at + MESSAGE_BYTES <= bytes.size(); at += MESSAGE_BYTES) {
            if (bytes[at] == side[fd]) continue;  // our own move coming back
            ++local;
            if (++received[fd] * 2 < moves + 1) sendMove(fd);
          }
          bytes.erase(0, at);
        }
      }
      relayed += local;
    });
  }
  for (auto& worker : workers) worker.join();
  const double seconds =
      static_cast<double>(std::chrono::steady_clock::now().time_since_epoch().count() - startNanos) / 1e9;
  std::printf("bare relay: %ld moves in %.2f s = %.0f per second\n", relayed.load(), seconds,
              static_cast<double>(relayed.load()) / seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "server") {
    return Serve(std::atoi(argv[2]), argc == 4 && std::string_view(argv[3]) == "echo");
  }
  if (argc == 6 && std::string_view(argv[1]) == "client") {
    return Play(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  }
  std::fprintf(stderr, "usage: horde-rooms-floor server PORT [echo] | client PORT PAIRS MOVES THREADS\n");
  return 2;
}
