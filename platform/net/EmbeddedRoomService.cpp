#include "platform/net/EmbeddedRoomService.h"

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
  if (!server->Start(error)) return Outcome::OtherCopy;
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
