/*
 * Runs a room server inside the test's process and builds signed connect requests for it. Settings
 * makes new random keys, the constructor starts the server with them, and ConnectRequest signs
 * with the same keys by default. Log lines gather in a vector that the server's callback and
 * LogLines share under a mutex.
 */
#include "TestService.h"

#include <chrono>
#include <stdexcept>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/RequestWriter.h"

namespace horde::rooms::test {

ServiceSettings TestService::Settings(int pingMs) {
  ServiceSettings settings;
  settings.port = 0;
  settings.appKey = ConnectSignature::RandomHex(32);
  settings.secretKey = ConnectSignature::RandomHex(32);
  settings.pingIntervalMs = pingMs;
  settings.piecesFile = HORDE_ASSETS_DIR "/scenes/pieces.json";
  return settings;
}

TestService::TestService(ServiceSettings settings)
    : settings(settings), server(settings, [this](std::string_view line) {
        // The callback uses the mutex and the vector, so both are declared before the server: they
        // exist before it and outlast it.
        std::lock_guard lock(logMutex);
        lines.emplace_back(line);
      }) {
  std::string error;
  // A throw here skips ~TestService, so Stop is not called; the members already built are still
  // destroyed.
  if (!server.Start(error)) throw std::runtime_error("room service did not start: " + error);
}

TestService::~TestService() { server.Stop(); }

std::vector<std::string> TestService::LogLines() const {
  std::lock_guard lock(logMutex);
  // The copy is made while the lock is held.
  return lines;
}

std::int64_t TestService::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

nlohmann::json TestService::ConnectRequest(const std::string& user, int protocol) const {
  return ConnectRequest(user, settings.appKey, settings.secretKey, Now(), ConnectSignature::RandomHex(16), protocol);
}

nlohmann::json TestService::ConnectRequest(const std::string& user, const std::string& appKey,
                                           const std::string& secretKey, std::int64_t timestamp,
                                           const std::string& nonce, int protocol) {
  auto request = nlohmann::json::parse(RequestWriter::Connect(0, user, appKey, secretKey, timestamp, nonce, protocol));
  request.erase("id");  // WsTestClient numbers its requests
  return request;
}

}  // namespace horde::rooms::test
