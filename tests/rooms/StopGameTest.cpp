// Protocol 3's stopGame: a joined user ends the running game, every subscriber hears
// gameStopped, and the room can start again; clients of earlier versions never see the request.
#include <gtest/gtest.h>

#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms::test {
namespace {

class StopGameTest : public RoomsFixture {};

// Carries no id; WsTestClient::Request adds one, so the same text can be sent by several clients.
json Stop(const std::string& room) { return {{"op", "stopGame"}, {"room", room}}; }

// Bob, who does not own the room, sends the stop, which shows that joining is enough. The watcher
// only subscribes and speaks version 1, yet it must hear the event although its own stopGame is
// unknown to the service.
TEST_F(StopGameTest, AJoinedUserStopsTheGameAndEverySubscriberHears) {
  auto ann = Connected("Ann#1", STOP_GAME_SINCE);
  auto bob = Connected("Bob#2", STOP_GAME_SINCE);
  auto watcher = Connected("Wes#3", 1);
  const std::string room = OpenRoom(*ann, "Ann#1");
  Enter(*bob, room);
  EXPECT_EQ(watcher->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(bob->Code(Stop(room)), Code(ResultCode::InvalidState)) << "no game runs yet";
  EXPECT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);

  EXPECT_EQ(bob->Code(Stop(room)), 0);
  // Each client has its own connection and backlog, so each must be asked; Bob gets the event as
  // well as his reply.
  for (auto* client : {ann.get(), bob.get(), watcher.get()}) {
    const json stopped = client->NextEvent("gameStopped");
    EXPECT_EQ(stopped.value("roomId", ""), room);
    EXPECT_EQ(stopped.value("sender", ""), "Bob#2");
  }
  EXPECT_EQ(ann->Code(Move(room, "m")), Code(ResultCode::InvalidState)) << "no game, no moves";
  EXPECT_EQ(watcher->Code(Stop(room)), Code(ResultCode::UnknownRequest)) << "a version 1 client";
  EXPECT_EQ(bob->Code({{"op", "startGame"}, {"room", room}}), 0) << "a new game may follow";
}

// Every refusal is tried while a game runs, so none of them can be explained by InvalidState.
TEST_F(StopGameTest, OnlyAJoinedUserOfAKnownRoomStopsAndOnlyFromVersionThree) {
  auto ann = Connected("Ann#1", STOP_GAME_SINCE);
  auto bob = Connected("Bob#2", STOP_GAME_SINCE);
  auto eve = Connected("Eve#3", STOP_GAME_SINCE);
  // One below STOP_GAME_SINCE is the highest version without the request, which pins the boundary
  // from below.
  auto older = Connected("Old#4", STOP_GAME_SINCE - 1);
  const std::string room = OpenRoom(*ann, "Ann#1");
  Enter(*bob, room);
  EXPECT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);
  EXPECT_EQ(eve->Code(Stop(room)), Code(ResultCode::NotJoined));
  // Eve has joined no room at all, so this answer shows that an unknown room is reported ahead of
  // a missing join.
  EXPECT_EQ(eve->Code(Stop("nowhere")), Code(ResultCode::RoomNotFound));
  EXPECT_EQ(older->Code(Stop(room)), Code(ResultCode::UnknownRequest));
  EXPECT_EQ(eve->Code({{"op", "stopGame"}}), Code(ResultCode::BadRequest));
  // Ann is subscribed and would hear a stop. The refusals have been answered by now, so a short
  // wait is enough for a stray event to show.
  EXPECT_TRUE(ann->NextEvent("gameStopped", std::chrono::milliseconds(50)).is_null()) << "the game still runs";
}

}  // namespace
}  // namespace horde::rooms::test
