// Test fixture of the wire tests: one service per test and helpers that open connected
// clients and rooms, so that each test reads as the conversation it checks.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestService.h"
#include "WsTestClient.h"
#include "rooms/protocol/ResultCode.h"

namespace horde::rooms::test {

constexpr int Code(ResultCode code) { return static_cast<int>(code); }

class RoomsFixture : public ::testing::Test {
 public:
  /// Creates a room of two owned by user, joins and subscribes it; returns its id.
  static std::string OpenRoom(WsTestClient& client, const std::string& user, const json& properties = json::object()) {
    const json created = client.Request({{"op", "createRoom"},
                                         {"name", user},
                                         {"owner", user},
                                         {"maxUsers", 2},
                                         {"properties", properties},
                                         {"turnTime", 30}});
    EXPECT_EQ(created.value("code", -1), 0) << created.dump();
    const std::string room = created["room"].value("id", "");
    EXPECT_EQ(client.Code({{"op", "joinRoom"}, {"room", room}}), 0);
    EXPECT_EQ(client.Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
    return room;
  }

 protected:
  explicit RoomsFixture(ServiceSettings settings = TestService::Settings()) : service(std::move(settings)) {}

  std::unique_ptr<WsTestClient> Open() { return std::make_unique<WsTestClient>(service.Port()); }

  /// A client connected as user (the test fails if the connect does not succeed).
  std::unique_ptr<WsTestClient> Connected(const std::string& user, int protocol = 1) {
    auto client = Open();
    const json reply = client->Request(service.ConnectRequest(user, protocol));
    EXPECT_EQ(reply.value("code", -1), 0) << "connect as " << user << ": " << reply.dump();
    return client;
  }

  /// Joins and subscribes a room someone else made.
  void Enter(WsTestClient& client, const std::string& room) {
    EXPECT_EQ(client.Code({{"op", "joinRoom"}, {"room", room}}), 0);
    EXPECT_EQ(client.Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  }

  static json Move(const std::string& room, const std::string& text) {
    return {{"op", "sendMove"}, {"room", room}, {"move", text}};
  }

  TestService service;
};

}  // namespace horde::rooms::test
