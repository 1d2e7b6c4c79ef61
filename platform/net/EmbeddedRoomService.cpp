#include "platform/net/EmbeddedRoomService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "rooms/server/RoomServer.h"

namespace horde {

namespace {

// Only 127.0.0.1: the embedded service is for the windows of this machine; a LAN or internet
// game runs horde-rooms on purpose.
constexpr const char* EMBEDDED_LISTEN_ADDRESS = "127.0.0.1";

struct Embedded {
  std::mutex mutex;
  std::unique_ptr<rooms::RoomServer> server;
};

Embedded& State() {
  static Embedded state;
  return state;
}

// How long the look at a taken port waits for its listener to take the connection.
constexpr int PROBE_TIMEOUT_MS = 1000;

// Whether something on 127.0.0.1:port takes a connection: a port that cannot be bound is
// another copy's only if something listens there.
bool SomethingListens(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd wait{socket, POLLOUT, 0};
    int failure = 0;
    socklen_t length = sizeof failure;
    connected = ::poll(&wait, 1, PROBE_TIMEOUT_MS) == 1 &&
                ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0;
  }
  ::close(socket);
  return connected;
}

}  // namespace

EmbeddedRoomService::Outcome EmbeddedRoomService::Ensure(int port, const std::string& appKey,
                                                         const std::string& secretKey, std::string& error) {
  Embedded& state = State();
  std::lock_guard lock(state.mutex);
  if (state.server) return Outcome::Serving;
  rooms::ServiceSettings settings;
  settings.listenAddress = EMBEDDED_LISTEN_ADDRESS;
  settings.port = static_cast<std::uint16_t>(port);
  settings.appKey = appKey;
  settings.secretKey = secretKey;
  if (std::string problem = settings.Problem(); !problem.empty()) {
    error = "the embedded room service cannot run: " + problem;
    return Outcome::Unusable;
  }
  // The service's connection log is an operator's; the game's diagnostic log keeps its own lines.
  auto server = std::make_unique<rooms::RoomServer>(settings);
  if (std::string problem; !server->Start(problem)) {
    if (port != 0 && SomethingListens(port)) {
      error = "port " + std::to_string(port) + " is taken; using the service that listens there";
      return Outcome::OtherCopy;
    }
    error = "the embedded room service cannot start: " + problem;
    return Outcome::Unusable;
  }
  state.server = std::move(server);
  return Outcome::Serving;
}

std::uint16_t EmbeddedRoomService::ServingPort() {
  Embedded& state = State();
  std::lock_guard lock(state.mutex);
  return state.server ? state.server->Port() : 0;
}

void EmbeddedRoomService::Stop() {
  std::unique_ptr<rooms::RoomServer> server;
  {
    Embedded& state = State();
    std::lock_guard lock(state.mutex);
    server = std::move(state.server);
  }
  if (server) server->Stop();
}

}  // namespace horde
