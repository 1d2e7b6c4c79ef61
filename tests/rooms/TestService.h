// A room service on 127.0.0.1 and a free port for one test: fresh keys, short ping interval,
// every log line kept so a test can check what was (and was not) written.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/server/RoomServer.h"

namespace horde::rooms::test {

class TestService {
 public:
  /// Settings every test starts from: port 0, new keys, pings every pingMs.
  static ServiceSettings Settings(int pingMs = 1000);

  explicit TestService(ServiceSettings settings = Settings());
  ~TestService();

  std::uint16_t Port() const { return server.Port(); }
  const ServiceSettings& Config() const { return settings; }
  std::vector<std::string> LogLines() const;
  /// Shuts the service down as a closing window does (its clients are closed as going away).
  void Stop() { server.Stop(); }

  /// A signed connect request for user, with this service's keys unless others are given.
  /// Tests speak protocol 1 unless they say otherwise.
  nlohmann::json ConnectRequest(const std::string& user, int protocol = 1) const;
  static nlohmann::json ConnectRequest(const std::string& user, const std::string& appKey, const std::string& secretKey,
                                       std::int64_t timestamp, const std::string& nonce, int protocol = 1);
  static std::int64_t Now();

 private:
  ServiceSettings settings;
  mutable std::mutex logMutex;
  std::vector<std::string> lines;
  RoomServer server;
};

}  // namespace horde::rooms::test
