// Every request's success and its failures, as one conversation of three users: each row is
// a request by one of them and the result code it must get, in order.
#include "RoomsFixture.h"

namespace horde::rooms::test {
namespace {

// Connected clients send requests to a service whose limits are set so low that a handful of
// requests reaches them. State carries over from one request to the next, so a row moved, added or
// dropped can change the codes expected further down. The first test walks through the result
// codes and then checks what the refused and accepted requests left in the room; the second
// follows two rooms until each is removed.
class RequestResultsTest : public RoomsFixture {
 protected:
  // Static, because it runs as the argument of the base constructor, before the fixture exists.
  // The numbers fit the rows below: A's one room and B's two leave space for just one of C's, and
  // a room may hold four properties.
  static ServiceSettings FewRooms() {
    auto settings = TestService::Settings();
    settings.maxRoomsPerUser = 2;
    settings.maxRooms = 4;
    settings.limits.maxPropertyKeys = 4;
    return settings;
  }
  RequestResultsTest() : RoomsFixture(FewRooms()) {}
};

TEST_F(RequestResultsTest, EachRequestSucceedsAndFailsAsDocumented) {
  auto a = Connected("A#1");
  auto b = Connected("B#2");
  auto c = Connected("C#3");
  // Creating a room does not join it: A has to send joinRoom further down before it counts as a
  // user.
  const json created = a->Request({{"op", "createRoom"},
                                   {"name", "Room Name"},
                                   {"owner", "A#1"},
                                   {"maxUsers", 2},
                                   {"properties", {{"Password", "1"}}},
                                   {"turnTime", 100}});
  ASSERT_EQ(created.value("code", -1), 0);
  const std::string room = created["room"]["id"];
  const auto onRoom = [&](const char* op) { return json{{"op", op}, {"room", room}}; };
  const json unknownRoom = {{"op", "joinRoom"}, {"room", "999999"}};
  const auto create = [](const char* owner) {
    return json{{"op", "createRoom"}, {"name", "x"}, {"owner", owner}, {"maxUsers", 2}, {"turnTime", 30}};
  };
  // Removes nothing unless told. A braced {"Password"} becomes an array of one key.
  const auto update = [&](json set, json remove = json::array()) {
    return json{{"op", "updateProperties"}, {"room", room}, {"set", set}, {"remove", remove}};
  };

  // The client is borrowed from a, b or c, which outlive the table. All requests are built before
  // the first is sent, so they can use only the room id known by now.
  struct Row {
    WsTestClient* who;
    json request;
    ResultCode expected;
  };
  // A connect without its fields gets BadRequest although A is connected already, so form
  // outweighs state. C owns a single room when it is refused, so the total stops it and not its
  // own limit of two. B's move hands the turn to A, but B's leave ends the game before A can use
  // it.
  const std::vector<Row> rows = {
      {a.get(), {{"op", "connect"}}, ResultCode::BadRequest},              // a connect without its fields
      {a.get(), service.ConnectRequest("A#9"), ResultCode::InvalidState},  // connected already
      {b.get(), {{"op", "getRooms"}, {"minUsers", 0}, {"maxUsers", 2}}, ResultCode::Success},
      {b.get(), {{"op", "getRooms"}, {"minUsers", 2}, {"maxUsers", 1}}, ResultCode::BadRequest},
      {b.get(), onRoom("getRoomInfo"), ResultCode::Success},
      {b.get(), {{"op", "getRoomInfo"}, {"room", "999999"}}, ResultCode::RoomNotFound},
      {b.get(), create("A#1"), ResultCode::NotPermitted},  // someone else as owner
      {b.get(), create("B#2"), ResultCode::Success},
      {b.get(), create("B#2"), ResultCode::Success},
      {b.get(), create("B#2"), ResultCode::LimitReached},  // two rooms per user here
      {c.get(), create("C#3"), ResultCode::Success},       // the fourth room of the service
      {c.get(), create("C#3"), ResultCode::LimitReached},  // four rooms in all here
      {b.get(), unknownRoom, ResultCode::RoomNotFound},
      {b.get(), update({{"k", 1}}), ResultCode::NotJoined},
      {b.get(), onRoom("startGame"), ResultCode::NotJoined},
      {b.get(), onRoom("leaveRoom"), ResultCode::NotJoined},
      {a.get(), onRoom("joinRoom"), ResultCode::Success},
      {a.get(), onRoom("joinRoom"), ResultCode::InvalidState},   // joined already
      {a.get(), onRoom("startGame"), ResultCode::InvalidState},  // alone in the room
      {b.get(), onRoom("joinRoom"), ResultCode::Success},
      {c.get(), onRoom("joinRoom"), ResultCode::RoomFull},
      {c.get(), onRoom("subscribeRoom"), ResultCode::Success},  // anyone may listen
      {c.get(), onRoom("unsubscribeRoom"), ResultCode::Success},
      {c.get(), {{"op", "subscribeRoom"}, {"room", "999999"}}, ResultCode::RoomNotFound},
      {b.get(), update({{"k", 1}}, {"Password"}), ResultCode::Success},
      {b.get(), update({{"k2", 1}, {"k3", 1}, {"k4", 1}, {"k5", 1}}), ResultCode::LimitReached},
      {b.get(), update({{"k", json::array({1, 2})}}), ResultCode::Success},
      {b.get(), onRoom("startGame"), ResultCode::Success},  // B asked, so B moves first
      {a.get(), Move(room, "x"), ResultCode::NotYourTurn},
      {b.get(), Move(room, "x"), ResultCode::Success},
      {b.get(), onRoom("leaveRoom"), ResultCode::Success},
      {b.get(), onRoom("leaveRoom"), ResultCode::NotJoined},
      {a.get(), Move(room, "x"), ResultCode::InvalidState},  // the game ended with B's leave
      {c.get(), {{"op", "disconnect"}}, ResultCode::Success},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Waits for the reply, so a row's effect is in place before the next row is sent.
    const json reply = rows[i].who->Request(rows[i].request);
    EXPECT_EQ(reply.value("code", -1), Code(rows[i].expected))
        << "row " << i << ": " << rows[i].request.dump() << " -> " << reply.dump();
    EXPECT_EQ(reply.value("reply", ""), rows[i].request.value("op", "")) << "row " << i;
  }
  // 1000 is the WebSocket code for a normal closure.
  EXPECT_EQ(c->WaitClosed(), 1000);

  // What the rows left behind: the property map and the room's one remaining user.
  const json info = a->Request({{"op", "getRoomInfo"}, {"room", room}});
  // Password was removed as k was set. Adding k2 to k5 would have made five properties, one over
  // the limit, and that refusal stored none of them; the last update replaced the value of k.
  EXPECT_EQ(info["properties"], json({{"k", json::array({1, 2})}}));
  EXPECT_EQ(info["users"], json::array({"A#1"}));
  EXPECT_FALSE(info["started"].get<bool>());
}

TEST_F(RequestResultsTest, ARoomIsRemovedWhenNoUserIsLeft) {
  auto a = Connected("A#1");
  const std::string joinedRoom = OpenRoom(*a, "A#1");
  const json neverJoined =
      a->Request({{"op", "createRoom"}, {"name", "n"}, {"owner", "A#1"}, {"maxUsers", 2}, {"turnTime", 30}});
  const std::string idle = neverJoined["room"]["id"];
  auto b = Connected("B#2");
  Enter(*b, joinedRoom);
  // The owner's leave does not take the room away while another user is in it.
  EXPECT_EQ(a->Code({{"op", "leaveRoom"}, {"room", joinedRoom}}), 0);
  EXPECT_EQ(b->Code({{"op", "getRoomInfo"}, {"room", joinedRoom}}), 0) << "B is still in it";

  // A room its owner made but nobody joined goes with the owner's connection.
  EXPECT_EQ(b->Code({{"op", "getRoomInfo"}, {"room", idle}}), 0);
  EXPECT_EQ(a->Code({{"op", "disconnect"}}), 0);
  // The reply to the disconnect comes ahead of the close, so the test waits for the close before
  // it looks for the room.
  a->WaitClosed();
  EXPECT_EQ(b->Code({{"op", "getRoomInfo"}, {"room", idle}}), Code(ResultCode::RoomNotFound));

  EXPECT_EQ(b->Code({{"op", "leaveRoom"}, {"room", joinedRoom}}), 0);
  EXPECT_EQ(b->Code({{"op", "getRoomInfo"}, {"room", joinedRoom}}), Code(ResultCode::RoomNotFound));
  // The range starts at 0, so a room left behind without users would be listed too.
  EXPECT_EQ(b->Request({{"op", "getRooms"}, {"minUsers", 0}, {"maxUsers", 2}})["rooms"], json::array());
}

}  // namespace
}  // namespace horde::rooms::test
