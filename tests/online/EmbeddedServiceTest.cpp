// The room service embedded in the game: the first copy serves 127.0.0.1 at the settings' port,
// a later copy finds the port taken and plays through that one, and keys that cannot serve
// start nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestService.h"
#include "platform/net/EmbeddedRoomService.h"
#include "platform/net/NetworkRooms.h"
#include "platform/services/RoomLink.h"
#include "rooms/protocol/ConnectSignature.h"

namespace horde {
namespace {

using namespace std::chrono_literals;

// Connects a link as `user` and waits for the answer; its result code, or -1 without one.
int ConnectCode(RoomLink& link, const std::string& user) {
  link.Connect(user);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < until) {
    for (const RoomEvent& event : link.Poll())
      if (event.kind == RoomEventKind::Reply && event.op == "connect") return event.code;
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

class EmbeddedService : public ::testing::Test {
 protected:
  void SetUp() override { NetworkRooms::Install(); }
  void TearDown() override {
    EmbeddedRoomService::Stop();
    RoomLinks::SetOpener(nullptr);
  }
};

TEST_F(EmbeddedService, TheFirstCopyServesAndEveryLinkOfTheProcessUsesIt) {
  const std::string appKey = rooms::ConnectSignature::RandomHex(32);
  const std::string secretKey = rooms::ConnectSignature::RandomHex(32);
  std::string error;
  ASSERT_EQ(EmbeddedRoomService::Ensure(0, appKey, secretKey, error), EmbeddedRoomService::Outcome::Serving) << error;
  const int port = EmbeddedRoomService::ServingPort();
  ASSERT_GT(port, 0);
  EXPECT_EQ(EmbeddedRoomService::Ensure(port, appKey, secretKey, error), EmbeddedRoomService::Outcome::Serving);
  EXPECT_EQ(EmbeddedRoomService::ServingPort(), port) << "one service per process";
  for (const char* user : {"Ann#1", "Bob#2"}) {
    auto link = RoomLinks::Open({"127.0.0.1", port, appKey, secretKey, true, "", {}});
    EXPECT_EQ(ConnectCode(*link, user), RoomEvent::SUCCESS) << user;
  }
}

TEST_F(EmbeddedService, ASecondCopyPlaysThroughTheServiceThatHoldsThePort) {
  rooms::test::TestService otherCopy;  // another game's embedded service on this machine
  const auto& settings = otherCopy.Config();
  auto link = RoomLinks::Open({"127.0.0.1", otherCopy.Port(), settings.appKey, settings.secretKey, true, "", {}});
  EXPECT_EQ(ConnectCode(*link, "Ann#1"), RoomEvent::SUCCESS);
  EXPECT_EQ(EmbeddedRoomService::ServingPort(), 0) << "this process serves nothing of its own";
}

TEST_F(EmbeddedService, KeysThatCannotServeStartNothingAndAreNotQuoted) {
  std::string error;
  const std::string key = "not-a-key-at-all";
  EXPECT_EQ(EmbeddedRoomService::Ensure(0, key, key, error), EmbeddedRoomService::Outcome::Unusable);
  EXPECT_EQ(error.find(key), std::string::npos);
  EXPECT_EQ(EmbeddedRoomService::ServingPort(), 0);
}

}  // namespace
}  // namespace horde
