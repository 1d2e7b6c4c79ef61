// One online match between two real WebSocket clients, message by message, as the game plays
// it: A creates and waits, B finds A's room and joins, the armies travel as properties, A
// starts, the two alternate moves, one leaves.
#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms::test {
namespace {

class MatchStoryTest : public RoomsFixture {};

TEST_F(MatchStoryTest, HelloNamesTheServiceAndItsProtocol) {
  auto client = Open();
  EXPECT_EQ(client->Hello().value("service", ""), "horde-rooms");
  EXPECT_EQ(client->Hello().value("protocol", 0), PROTOCOL_VERSION);
  EXPECT_EQ(client->Hello().value("minProtocol", 0), 1);
}

// From protocol 2 on, an accepted move is the one frame of the opponent's notification: the
// mover gets no reply and no copy, whatever version the opponent speaks; a refused move is
// answered with its id and code, and later requests are answered in order as ever.
TEST_F(MatchStoryTest, AQuietMoverHearsOnlyOfRefusals) {
  auto quiet = Connected("Q#1", 2);
  auto old = Connected("O#2", 1);
  auto watcher = Connected("W#3", 2);
  const std::string room = OpenRoom(*quiet, "Q#1");
  Enter(*old, room);
  EXPECT_EQ(watcher->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(quiet->Code({{"op", "startGame"}, {"room", room}}), 0);
  for (auto* client : {quiet.get(), old.get(), watcher.get()}) client->NextEvent("gameStarted");
  quiet->NextEvent("userJoined");

  quiet->SendText(json({{"op", "sendMove"}, {"id", 50}, {"room", room}, {"move", "q1"}}).dump());
  for (auto* client : {old.get(), watcher.get()}) {
    const json moved = client->NextEvent("moveCompleted");
    EXPECT_EQ(moved["move"], "q1");
    EXPECT_EQ(moved["nextTurn"], "O#2");
  }
  quiet->SendText(json({{"op", "sendMove"}, {"id", 51}, {"room", room}, {"move", "q2"}}).dump());
  EXPECT_EQ(quiet->NextReply(), json({{"reply", "sendMove"}, {"id", 51}, {"code", Code(ResultCode::NotYourTurn)}}))
      << "the accepted move 50 got no reply";
  EXPECT_TRUE(quiet->NoEventWithin(100ms)) << "nor a copy of itself";

  // The first version's mover still gets both.
  EXPECT_EQ(old->Code(Move(room, "o1")), 0);
  EXPECT_EQ(old->NextEvent("moveCompleted")["move"], "o1");
  EXPECT_EQ(quiet->NextEvent("moveCompleted")["move"], "o1");
  EXPECT_EQ(watcher->NextEvent("moveCompleted")["move"], "o1");
  EXPECT_EQ(quiet->Code({{"op", "getRoomInfo"}, {"room", room}}), 0);
  EXPECT_EQ(quiet->Code(service.ConnectRequest("Q#1", 2)), Code(ResultCode::InvalidState));
}

TEST_F(MatchStoryTest, TwoPlayersFromRoomCreationToALeave) {
  const std::string a = "Ann#638100000000000001", b = "Bob#638100000000000002";
  const json armyA = json::array({"0,0,BlueFlag", "1,0,Zombie3"}).dump();
  const json armyB = json::array({"2,1,BlueFlag", "3,2,Bomb"}).dump();

  // 1. A creates the room with its password and army, then joins and subscribes.
  auto clientA = Connected(a);
  const std::string room = OpenRoom(*clientA, a, {{"Password", "12345"}, {"HomePlayer" + a, armyA}});

  // B's search and inspection find the room with one user and the same password.
  auto clientB = Connected(b);
  const json found = clientB->Request({{"op", "getRooms"}, {"minUsers", 1}, {"maxUsers", 2}});
  ASSERT_EQ(found.value("code", -1), 0);
  ASSERT_EQ(found["rooms"].size(), 1u);
  EXPECT_EQ(found["rooms"][0]["id"], room);
  EXPECT_EQ(found["rooms"][0]["owner"], a);
  EXPECT_EQ(found["rooms"][0]["maxUsers"], 2);
  const json info = clientB->Request({{"op", "getRoomInfo"}, {"room", room}});
  EXPECT_EQ(info.value("code", -1), 0);
  EXPECT_EQ(info["users"], json::array({a}));
  EXPECT_EQ(info["properties"]["Password"], "12345");
  EXPECT_EQ(info["room"]["turnTime"], 30);

  // 2. B joins, subscribes and adds its army twice.
  Enter(*clientB, room);
  EXPECT_EQ(clientB->Code({{"op", "updateProperties"},
                           {"room", room},
                           {"set", {{"Password", "12345"}, {"HomePlayer" + b, armyB}, {"AwayPlayer", armyB}}},
                           {"remove", json::array()}}),
            0);

  // A learns of the join (B joined before subscribing, so only A hears of it).
  const json joined = clientA->NextEvent("userJoined");
  EXPECT_EQ(joined["user"], b);
  EXPECT_EQ(joined["room"]["owner"], a);

  // 3. Both receive the room's whole property map with B as sender.
  for (auto* client : {clientA.get(), clientB.get()}) {
    const json changed = client->NextEvent("propertiesChanged");
    EXPECT_EQ(changed["sender"], b);
    EXPECT_EQ(
        changed["properties"],
        json({{"Password", "12345"}, {"HomePlayer" + a, armyA}, {"HomePlayer" + b, armyB}, {"AwayPlayer", armyB}}));
  }

  EXPECT_TRUE(clientB->NextEvent("userJoined", 0ms).is_null());

  // 4. A starts; both hear it with A as sender and first mover.
  EXPECT_EQ(clientA->Code({{"op", "startGame"}, {"room", room}}), 0);
  for (auto* client : {clientA.get(), clientB.get()}) {
    const json started = client->NextEvent("gameStarted");
    EXPECT_EQ(started["sender"], a);
    EXPECT_EQ(started["roomId"], room);
    EXPECT_EQ(started["nextTurn"], a);
  }

  // 6. The players alternate; every move reaches both with the other player as next mover.
  const std::string moveA =
      R"({"UserName":"Ann#638100000000000001","oldTileRow":1,"oldTileColumn":0,"newTileRow":1,"newTileColumn":1})";
  const std::string moveB =
      R"({"UserName":"Bob#638100000000000002","oldTileRow":3,"oldTileColumn":9,"newTileRow":3,"newTileColumn":8,"RandomRank":7})";
  const std::string quit = R"({"GameQuit":"Ann's turn time is over"})";
  struct Turn {
    WsTestClient* mover;
    std::string sender, text, next;
  };
  for (const Turn& turn :
       {Turn{clientA.get(), a, moveA, b}, Turn{clientB.get(), b, moveB, a}, Turn{clientA.get(), a, quit, b}}) {
    EXPECT_EQ(turn.mover->Code(Move(room, turn.text)), 0);
    for (auto* client : {clientA.get(), clientB.get()}) {
      const json moved = client->NextEvent("moveCompleted");
      EXPECT_EQ(moved["sender"], turn.sender);
      EXPECT_EQ(moved["move"], turn.text);
      EXPECT_EQ(moved["nextTurn"], turn.next);
    }
  }

  // 7. B closes the game: A is told that B left.
  EXPECT_EQ(clientB->Code({{"op", "disconnect"}}), 0);
  EXPECT_EQ(clientB->WaitClosed(), 1000);
  const json left = clientA->NextEvent("userLeft");
  EXPECT_EQ(left["user"], b);
  EXPECT_EQ(left["roomId"], room);

  // With A gone too, the room is removed.
  EXPECT_EQ(clientA->Code({{"op", "leaveRoom"}, {"room", room}}), 0);
  EXPECT_EQ(clientA->Code({{"op", "getRoomInfo"}, {"room", room}}), Code(ResultCode::RoomNotFound));
}

TEST_F(MatchStoryTest, MovesAreRefusedOutOfTurnAndFromOutsiders) {
  auto clientA = Connected("A#1");
  auto clientB = Connected("B#2");
  auto outsider = Connected("C#3");
  const std::string room = OpenRoom(*clientA, "A#1");
  Enter(*clientB, room);
  EXPECT_EQ(clientA->Code(Move(room, "{}")), Code(ResultCode::InvalidState)) << "before start";
  EXPECT_EQ(clientA->Code({{"op", "startGame"}, {"room", room}}), 0);
  EXPECT_EQ(clientB->Code({{"op", "startGame"}, {"room", room}}), Code(ResultCode::InvalidState));

  EXPECT_EQ(clientB->Code(Move(room, "{}")), Code(ResultCode::NotYourTurn));
  EXPECT_EQ(outsider->Code(Move(room, "{}")), Code(ResultCode::NotJoined));
  EXPECT_EQ(clientA->Code(Move(room, "first")), 0);
  EXPECT_EQ(clientA->Code(Move(room, "again")), Code(ResultCode::NotYourTurn));

  // Only the accepted move was relayed.
  EXPECT_EQ(clientB->NextEvent("moveCompleted")["move"], "first");
  EXPECT_TRUE(clientB->NextEvent("moveCompleted", 100ms).is_null());
}

TEST_F(MatchStoryTest, MovesArriveInTheOrderSent) {
  auto clientA = Connected("A#1");
  auto clientB = Connected("B#2");
  const std::string room = OpenRoom(*clientA, "A#1");
  Enter(*clientB, room);
  EXPECT_EQ(clientA->Code({{"op", "startGame"}, {"room", room}}), 0);
  // Each side answers the other's move as soon as it arrives, without waiting for its own
  // reply; both see every move, their own included, in the order made.
  for (int i = 0; i < 20; ++i) {
    auto& mover = i % 2 ? *clientB : *clientA;
    mover.SendText(json({{"op", "sendMove"}, {"room", room}, {"move", std::to_string(i)}}).dump());
    for (auto* client : {clientA.get(), clientB.get()}) {
      ASSERT_EQ(client->NextEvent("moveCompleted")["move"], std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace horde::rooms::test
