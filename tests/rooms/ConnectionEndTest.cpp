// Connections that end badly: a client that resets while its replies are still being written,
// over and over, must leave no descriptor behind, and its opponent hears that it left once.
#include <thread>

#include "FrameFuzzer.h"
#include "RawSocket.h"
#include "RoomsFixture.h"

namespace horde::rooms::test {
namespace {

class ConnectionEndTest : public RoomsFixture {
 protected:
  static ServiceSettings Generous() {
    auto settings = TestService::Settings();
    settings.requestBurst = 1000;  // the bursts are about resets, not about the rate
    return settings;
  }
  ConnectionEndTest() : RoomsFixture(Generous()) {}

  /// Waits until the process holds at most wanted descriptors; the count it ended with.
  static std::size_t DescriptorsSettleTo(std::size_t wanted) {
    std::size_t now = OpenDescriptors();
    for (int i = 0; i < 300 && now > wanted; ++i) {
      std::this_thread::sleep_for(10ms);
      now = OpenDescriptors();
    }
    return now;
  }

  static std::vector<std::string> Searches(int count) {
    return std::vector<std::string>(count, json({{"op", "getRooms"}, {"minUsers", 0}, {"maxUsers", 2}}).dump());
  }
};

TEST_F(ConnectionEndTest, ResetsInTheMiddleOfTheRepliesLeaveNoDescriptorBehind) {
  auto owner = Connected("Ann#1");
  const std::string room = OpenRoom(*owner, "Ann#1");
  const std::size_t before = OpenDescriptors();
  for (int round = 0; round < 20; ++round) {
    RawSocket unconnected(service.Port());
    unconnected.SendFrames(Searches(60));
    unconnected.Reset();

    // A player of the room does the same: it joins, then floods and resets.
    const std::string user = "Rude#" + std::to_string(round);
    RawSocket player(service.Port());
    auto frames = Searches(60);
    frames.insert(frames.begin(),
                  {service.ConnectRequest(user).dump(), json({{"op", "joinRoom"}, {"room", room}}).dump()});
    player.SendFrames(frames);
    const json joined = owner->NextEvent("userJoined");
    EXPECT_EQ(joined.value("user", ""), user);
    player.Reset();
    const json left = owner->NextEvent("userLeft");
    EXPECT_EQ(left.value("user", ""), user) << "round " << round;
  }
  EXPECT_TRUE(owner->NoEventWithin(200ms)) << "each player left once";
  EXPECT_EQ(DescriptorsSettleTo(before), before);
  EXPECT_EQ(owner->Request({{"op", "getRoomInfo"}, {"room", room}})["users"], json::array({"Ann#1"}));
}

// A bounded fuzz over the network: random and mutated frames, broken framing, and connections
// reset in the middle of their replies. Afterwards no descriptor is left over and a new client
// is served as ever.
TEST_F(ConnectionEndTest, RandomFramesAndResetsLeaveNothingBehind) {
  const std::size_t before = OpenDescriptors();
  FuzzSettings fuzz;
  fuzz.port = service.Port();
  fuzz.appKey = service.Config().appKey;
  fuzz.secretKey = service.Config().secretKey;
  fuzz.frames = 4000;
  fuzz.connections = 8;
  fuzz.threads = 2;
  fuzz.seed = 20261224;
  const FuzzReport report = RunFrameFuzz(fuzz);
  EXPECT_EQ(report.frames, fuzz.frames);
  EXPECT_GT(report.resets, 0u);
  EXPECT_EQ(DescriptorsSettleTo(before), before);

  auto fresh = Connected("Fresh#1");
  const std::string room = OpenRoom(*fresh, "Fresh#1");
  EXPECT_EQ(fresh->Request({{"op", "getRoomInfo"}, {"room", room}})["users"], json::array({"Fresh#1"}));
}

}  // namespace
}  // namespace horde::rooms::test
