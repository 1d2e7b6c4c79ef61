// The client library the game uses: requests from the caller's thread, answers and
// notifications collected with Poll(), a lost service reported as such.
#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "FairDuel.h"
#include "FaultyProxy.h"
#include "PolledClient.h"
#include "StrangeServer.h"
#include "TestService.h"
#include "rooms/client/RoomClient.h"
#include "rooms/client/ServerMessageReader.h"
#include "rules/ArmyText.h"

namespace horde::rooms::test {
namespace {

using namespace std::chrono_literals;

// Both players run in the test's one thread, so the test moves on by waiting. ReplyTo takes the
// number a request returned and gives its answer, and Next gives an event of one kind. Calls whose
// number is dropped, such as Bob's connect, are checked through what follows from them.
TEST(RoomClientTest, PlaysTheStartOfAMatchThroughTheService) {
  TestService service;
  PolledClient a(ClientOf(service)), b(ClientOf(service));
  ASSERT_TRUE(a.ReplyTo(a.Connect("Ann#1")).value().IsSuccess());
  EXPECT_TRUE(a.IsConnected());
  // Requests may be made before the connect is answered; they leave in order.
  b.Connect("Bob#2");
  const auto created = a.ReplyTo(a.CreateTurnRoom("Ann#1", "Ann#1", 2, {{"Password", "1"}}, 100));
  ASSERT_TRUE(created && created->IsSuccess());
  const std::string room = created->room.id;
  a.JoinRoom(room);
  // This answer is awaited because Bob joins over another connection, and nothing else puts her
  // subscription before his join. If his join came first, the UserJoined expected below could be
  // missed.
  ASSERT_TRUE(a.ReplyTo(a.SubscribeRoom(room)).value().IsSuccess());

  const auto found = b.ReplyTo(b.GetRoomsInRange(1, 2));
  ASSERT_TRUE(found && found->IsSuccess());
  ASSERT_EQ(found->rooms.size(), 1u);
  EXPECT_EQ(found->rooms[0].owner, "Ann#1");
  const auto info = b.ReplyTo(b.GetLiveRoomInfo(room));
  EXPECT_EQ(info.value().users, std::vector<std::string>{"Ann#1"});
  EXPECT_EQ(info.value().properties["Password"], "1");
  b.JoinRoom(room);
  b.SubscribeRoom(room);
  b.UpdateRoomProperties(room, {{"AwayPlayer", "[]"}});

  const auto joined = a.Next(ClientEventKind::UserJoined);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->user, "Bob#2");
  EXPECT_EQ(joined->room.owner, "Ann#1");
  const auto changed = a.Next(ClientEventKind::PropertiesChanged);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->sender, "Bob#2");
  // The notification carries the merged set, not the change: Bob sent only AwayPlayer, yet the
  // Password from the room's creation is there too.
  EXPECT_EQ(changed->properties, nlohmann::json({{"Password", "1"}, {"AwayPlayer", "[]"}}));

  a.StartGame(room);
  const auto started = b.Next(ClientEventKind::GameStarted);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->sender, "Ann#1");
  // Whoever starts the game moves first. Ann sent StartGame, so nextTurn names her, and her move
  // then passes the turn to Bob.
  EXPECT_EQ(started->nextTurn, "Ann#1");
  EXPECT_EQ(started->roomId, room);

  a.SendMove(room, R"({"oldTileRow":1})");
  const auto moved = b.Next(ClientEventKind::MoveCompleted);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->move, R"({"oldTileRow":1})");
  EXPECT_EQ(moved->nextTurn, "Bob#2");

  const auto refused = a.ReplyTo(a.SendMove(room, "again"));
  EXPECT_EQ(refused.value().code, ResultCode::NotYourTurn);

  EXPECT_TRUE(b.ReplyTo(b.Disconnect()).value().IsSuccess());
  const auto left = a.Next(ClientEventKind::UserLeft);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->user, "Bob#2");
  EXPECT_FALSE(b.IsConnected());
  // This spends the full 200 ms whenever it passes, since it waits for an event that must not
  // come.
  EXPECT_FALSE(b.Next(ClientEventKind::ConnectionLost, 200ms)) << "a disconnect is no loss";
}

// The client names its protocol in the connect. With 1 an accepted move is answered and comes
// back to its mover; from 2 on the mover hears nothing of it, and only a refusal is answered.
TEST(RoomClientTest, SpeaksBothProtocolVersions) {
  // Each round gets its own service, so the same user names connect afresh and no room or turn is
  // carried over from the round before.
  for (const int protocol : {1, 2}) {
    TestService service;
    auto settings = ClientOf(service);
    settings.protocol = protocol;
    PolledClient a(settings), b(settings);
    ASSERT_TRUE(a.ReplyTo(a.Connect("Ann#1")).value().IsSuccess());
    ASSERT_TRUE(b.ReplyTo(b.Connect("Bob#2")).value().IsSuccess());
    const std::string room =
        a.ReplyTo(a.CreateTurnRoom("Ann#1", "Ann#1", 2, nlohmann::json::object(), 30)).value().room.id;
    // Both subscriptions are answered before the game starts, so neither client can miss
    // GameStarted or the moves that the checks below wait for.
    for (auto* client : {&a, &b}) {
      client->JoinRoom(room);
      ASSERT_TRUE(client->ReplyTo(client->SubscribeRoom(room)).value().IsSuccess());
    }
    ASSERT_TRUE(a.ReplyTo(a.StartGame(room)).value().IsSuccess());
    ASSERT_TRUE(a.Next(ClientEventKind::GameStarted));

    // The number is kept because both branches need it: protocol 1 expects an answer under it,
    // protocol 2 expects none.
    const std::uint64_t move = a.SendMove(room, "m1");
    const auto relayed = b.Next(ClientEventKind::MoveCompleted);
    ASSERT_TRUE(relayed) << "protocol " << protocol;
    EXPECT_EQ(relayed->nextTurn, "Bob#2");
    if (protocol == 1) {
      EXPECT_TRUE(a.ReplyTo(move).value().IsSuccess());
      EXPECT_EQ(a.Next(ClientEventKind::MoveCompleted).value().sender, "Ann#1");
    } else {
      // One wait covers both ways Ann could hear of her move: an answer, found by its request
      // number, or the relayed move, found by its kind.
      EXPECT_FALSE(a.WaitFor(
          [&](const ClientEvent& event) {
            return event.requestId == move || event.kind == ClientEventKind::MoveCompleted;
          },
          200ms))
          << "an accepted move is not answered";
    }
    // It is Bob's turn after m1, so m2 is refused in both versions. For protocol 2 this also shows
    // that Ann's connection still brings answers, so the silence above belonged to the accepted
    // move.
    EXPECT_EQ(a.ReplyTo(a.SendMove(room, "m2")).value().code, ResultCode::NotYourTurn) << "protocol " << protocol;
  }
}

// A fair match ends in two steps. A claim or resignation brings MatchEnding, then both players
// open the armies they committed to, and MatchEnded brings the verdict. The end named in the first
// step can differ from the one in the second, as it does here.
TEST(RoomClientTest, PlaysAFairMatchToItsVerdict) {
  TestService service;
  RoomClientSettings fair = ClientOf(service);
  fair.protocol = FAIR_PLAY_SINCE;
  PolledClient a(fair), b(fair);
  ASSERT_TRUE(a.ReplyTo(a.Connect("Ann#1")).value().IsSuccess());
  ASSERT_TRUE(b.ReplyTo(b.Connect("Bob#2")).value().IsSuccess());
  EXPECT_EQ(a.Protocol(), FAIR_PLAY_SINCE);
  const std::string room = a.ReplyTo(a.CreateTurnRoom("Ann#1", "Ann#1", 2, {{"Password", "1"}}, 100)).value().room.id;
  a.JoinRoom(room);
  // In the first test Bob enters a room with the same Password without giving one. Here the join
  // is refused, and he stays out until the second one brings "1".
  EXPECT_EQ(b.ReplyTo(b.JoinRoom(room)).value().code, ResultCode::NotPermitted) << "no password";
  ASSERT_TRUE(b.ReplyTo(b.JoinRoom(room, "1")).value().IsSuccess());
  ASSERT_TRUE(a.ReplyTo(a.StartGame(room)).value().IsSuccess());

  // Ann must come first and Bob second, because the loop over LEFT and RIGHT uses the side as
  // index into both players and seeds. Swapped, each would open an army with the other's seed.
  const std::array<PolledClient*, 2> players = {&a, &b};
  const FairStart start = CommitBuiltInArmies(players, room);
  const auto& pieces = start.pieces;
  const auto& seeds = start.seeds;
  a.SendMove(room, R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})");
  EXPECT_EQ(b.Next(ClientEventKind::MoveCompleted).value().nextTurn, "Bob#2");
  // Success means only that the claim was taken, not that it is true. MatchEnding repeats it as
  // noMoves, and once the armies are open MatchEnded calls the same end resigned.
  EXPECT_EQ(b.ReplyTo(b.CannotMove(room)).value().code, ResultCode::Success);
  for (const int side : {LEFT, RIGHT}) {
    EXPECT_EQ(players[side]->Next(ClientEventKind::MatchEnding).value().fields.value("end", ""), "noMoves");
    EXPECT_TRUE(
        players[side]->ReplyTo(players[side]->OpenArmy(room, FairPlay::Hex(seeds[side]), pieces)).value().IsSuccess());
  }
  // The verdict needs a loop of its own: waiting for it in the loop above would wait on Ann's
  // MatchEnded while Bob's army is still closed.
  for (PolledClient* player : players) {
    const auto ended = player->Next(ClientEventKind::MatchEnded);
    ASSERT_TRUE(ended);
    // Bob could move: saying otherwise gives the match up.
    EXPECT_EQ(ended->fields.value("end", ""), "resigned") << ended->fields.dump();
    EXPECT_EQ(ended->fields.value("verdict", ""), "asPlayed");
    EXPECT_EQ(ended->fields.value("winner", ""), "Ann#1");
    EXPECT_EQ(ended->fields.value("text", ""), "Bob#2 gave up.");
  }
}

TEST(RoomClientTest, ComesBackIntoAFairMatchByItselfWhenItsConnectionIsCut) {
  TestService service;
  FaultyProxy proxy(service.Port());
  RoomClientSettings fair = ClientOf(service);
  fair.protocol = FAIR_PLAY_SINCE;
  // Only Ann goes through the proxy. Cut therefore drops her connection alone, and Bob stays
  // connected to see her go away and come back.
  RoomClientSettings viaProxy = fair;
  viaProxy.port = proxy.Port();
  PolledClient a(viaProxy), b(fair);
  ASSERT_TRUE(a.ReplyTo(a.Connect("Ann#1")).value().IsSuccess());
  ASSERT_TRUE(b.ReplyTo(b.Connect("Bob#2")).value().IsSuccess());
  const std::string room = a.ReplyTo(a.CreateTurnRoom("Ann#1", "Ann#1", 2, json::object(), 30)).value().room.id;
  ASSERT_TRUE(a.ReplyTo(a.JoinRoom(room)).value().IsSuccess());
  ASSERT_TRUE(b.ReplyTo(b.JoinRoom(room)).value().IsSuccess());
  ASSERT_TRUE(a.ReplyTo(a.StartGame(room)).value().IsSuccess());
  CommitBuiltInArmies({&a, &b}, room);

  const std::string annFirst = R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})";
  const std::string bobFirst = R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})";
  // This move starts at column 4, where annFirst ended (3 to 4, then 4 to 5), so it fits only a
  // board on which annFirst was played.
  const std::string annSecond = R"({"oldTileRow":0,"oldTileColumn":4,"newTileRow":0,"newTileColumn":5})";
  const std::uint64_t annFirstId = a.SendMove(room, annFirst);
  // Bob has the move before the cut, so the service has surely accepted it. What Ann's client
  // sends again after the resume is then a true duplicate.
  EXPECT_EQ(b.Next(ClientEventKind::MoveCompleted).value().move, annFirst);
  proxy.Cut();
  // Bob's move goes out while Ann's connection is gone: she gets it on her way back.
  EXPECT_EQ(b.Next(ClientEventKind::PlayerAway).value().fields.value("user", ""), "Ann#1");
  // Sent only after PlayerAway has come. Earlier, the service might still count Ann as connected,
  // and the move would not have to be kept for her return.
  b.SendMove(room, bobFirst);

  const auto trying = a.Next(ClientEventKind::Reconnecting);
  ASSERT_TRUE(trying);
  // The range leaves room for time already gone when the event is made: 1 to 60 passes, while 0
  // would mean no time left to come back.
  EXPECT_GT(trying->secondsLeft, 0);
  EXPECT_LE(trying->secondsLeft, 60);
  EXPECT_FALSE(trying->reason.empty());
  EXPECT_TRUE(a.Next(ClientEventKind::Reconnected));
  EXPECT_EQ(a.Next(ClientEventKind::MoveCompleted).value().move, bobFirst) << "the move missed";
  const auto clock = a.Next(ClientEventKind::MatchClock);
  ASSERT_TRUE(clock);
  // The clock takes in the move she missed: Bob's bobFirst passed the turn, so it names Ann.
  EXPECT_EQ(clock->fields.value("turn", ""), "Ann#1") << clock->fields.dump();
  EXPECT_TRUE(b.Next(ClientEventKind::PlayerBack));
  EXPECT_FALSE(a.Next(ClientEventKind::ConnectionLost, 100ms));
  EXPECT_TRUE(a.IsConnected());
  // One connection from before the cut and at least one after it. A failed attempt may add more,
  // so the count is a lower bound, here and after the second cut.
  EXPECT_GE(proxy.Connections(), 2);

  // Ann's last move went again after the resume, in case it had been lost: played once.
  const auto repeat = a.ReplyTo(annFirstId);
  ASSERT_TRUE(repeat);
  EXPECT_TRUE(repeat->IsSuccess());
  a.SendMove(room, annSecond);
  // Had the repeat been played or relayed a second time, Bob's next MoveCompleted would carry
  // annFirst instead.
  EXPECT_EQ(b.Next(ClientEventKind::MoveCompleted).value().move, annSecond) << "and nothing between";

  // Every resume renewed the token: a second cut comes back with the new one.
  proxy.Cut();
  EXPECT_TRUE(a.Next(ClientEventKind::Reconnecting));
  EXPECT_TRUE(a.Next(ClientEventKind::Reconnected)) << "the seat opened again";
  EXPECT_FALSE(a.Next(ClientEventKind::ConnectionLost, 100ms));
  EXPECT_GE(proxy.Connections(), 3);
  ASSERT_TRUE(b.ReplyTo(b.StopGame(room)).value().IsSuccess());
  for (PolledClient* player : {&a, &b}) {
    EXPECT_EQ(player->Next(ClientEventKind::MatchEnding).value().fields.value("end", ""), "resigned");
  }
}

TEST(RoomClientTest, ReportsAServiceThatIsNotThereOrGoesAway) {
  // Held by pointer so that the service can be ended in the middle of the test while the client
  // lives on.
  auto service = std::make_unique<TestService>();
  PolledClient client(ClientOf(*service));
  ASSERT_TRUE(client.ReplyTo(client.Connect("Ann#1")).value().IsSuccess());
  // Built before the reset, because the port can no longer be asked for once the service is gone,
  // and both reasons below name it.
  const std::string where = "127.0.0.1:" + std::to_string(service->Port());
  service.reset();
  const auto lost = client.Next(ClientEventKind::ConnectionLost);
  ASSERT_TRUE(lost);
  // rfind with position 0 yields 0 only if the reason starts with this text; whatever follows the
  // close code is left open.
  EXPECT_EQ(lost->reason.rfind("the service at " + where + " closed the connection (code 1001", 0), 0u) << lost->reason;
  EXPECT_FALSE(client.IsConnected());
  // A request made without a connection is still answered, with ConnectionFailed, so a caller
  // waiting for its number does not hang.
  EXPECT_EQ(client.ReplyTo(client.GetRoomsInRange(1, 2)).value().code, ResultCode::ConnectionFailed);
  // Nobody listens on the port any more.
  const auto again = client.ReplyTo(client.Connect("Ann#1")).value();
  EXPECT_EQ(again.code, ResultCode::ConnectionFailed);
  EXPECT_EQ(again.reason, "connection refused by " + where);
  // Disconnecting succeeds even though no connection is left to close.
  EXPECT_TRUE(client.ReplyTo(client.Disconnect()).value().IsSuccess());
}

// A connection that never comes says why, in the connect's answer and in every request made
// while there is none; a client that meets something else than a room service never waits
// for it for ever.
TEST(RoomClientTest, SaysWhyNoConnectionCame) {
  using Kind = StrangeServer::Kind;
  struct Case {
    std::optional<Kind> server;  // none: nothing listens
    std::string reason;          // after "127.0.0.1:PORT"
  };
  const Case cases[] = {
      {std::nullopt, "connection refused by "},
      {Kind::Silent,
       " took the connection but did not answer the WebSocket handshake within 300 ms: not a room service"},
      {Kind::Http, " is not a room service: it answered the WebSocket handshake with HTTP 404 Not Found"},
      {Kind::WebSocketWithoutHello, " speaks WebSocket but sent no hello within 300 ms: not a room service"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<StrangeServer> server;
    // Without a kind the pointer stays null, and the port comes from ClosedPort instead. The
    // server lives until the end of the round, so it outlasts the client that talks to it.
    if (c.server) server = std::make_unique<StrangeServer>(*c.server);
    RoomClientSettings settings;
    settings.port = server ? server->Port() : ClosedPort();
    // The expected reasons quote this limit as "within 300 ms", so a change here must be made in
    // the table too.
    settings.connectTimeoutMs = 300;
    const std::string where = "127.0.0.1:" + std::to_string(settings.port);
    const std::string expected = c.server ? where + c.reason : c.reason + where;
    PolledClient client(settings);
    const auto connect = client.ReplyTo(client.Connect("Ann#1"));
    ASSERT_TRUE(connect) << expected;
    EXPECT_EQ(connect->code, ResultCode::ConnectionFailed);
    EXPECT_EQ(connect->reason, expected);
    EXPECT_EQ(client.ReplyTo(client.GetRoomsInRange(1, 2)).value().reason, expected) << "later requests say it too";
  }
}

TEST(RoomClientTest, WrongKeysAreRefusedAtConnect) {
  TestService service;
  auto settings = ClientOf(service);
  // Swapped, both keys are still well formed, so the refusal comes from their being wrong and not
  // from their shape.
  std::swap(settings.appKey, settings.secretKey);
  PolledClient client(settings);
  EXPECT_EQ(client.ReplyTo(client.Connect("Ann#1")).value().code, ResultCode::AuthFailed);
  EXPECT_FALSE(client.IsConnected());
}

// An empty result means there is nothing to hand on, which is not always an error: the hello is
// valid, and an event name this client does not know is passed over. The userLeft message at the
// end shows that a known event does get through.
TEST(ServerMessageReaderTest, SkipsTheHelloAndWhatItCannotRead) {
  EXPECT_FALSE(ServerMessageReader::Read(R"({"event":"hello","protocol":1})"));
  EXPECT_FALSE(ServerMessageReader::Read(R"({"event":"fromTheFuture"})"));
  EXPECT_FALSE(ServerMessageReader::Read("not json"));
  EXPECT_FALSE(ServerMessageReader::Read(R"({"reply":"x","code":300})"));
  const auto lost = ServerMessageReader::Read(R"({"event":"userLeft","roomId":"4","user":"B#1"})");
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->kind, ClientEventKind::UserLeft);
  EXPECT_EQ(lost->roomId, "4");
}

}  // namespace
}  // namespace horde::rooms::test

namespace horde::rooms::test {
namespace {

// The connect names the newest version that both the client and the service's hello speak.
TEST(AgreedProtocol, IsTheNewestBothSpeak) {
  struct Case {
    const char* hello;
    int newest;
    int agreed;
  };
  // The cases follow one rule: take the lower of the service's protocol and the client's newest,
  // and agree on it unless it is below minProtocol. With 5 and 3 that is 3, which suits a minimum
  // of 1 but not of 4, giving 0 for no agreement. A hello without numbers counts as version 1.
  const Case cases[] = {
      {R"({"event":"hello","protocol":3,"minProtocol":1})", 3, 3},
      {R"({"event":"hello","protocol":2,"minProtocol":1})", 3, 2},  // an older service
      {R"({"event":"hello","protocol":5,"minProtocol":1})", 3, 3},  // a newer one
      {R"({"event":"hello","protocol":5,"minProtocol":4})", 3, 0},  // nothing in common
      {R"({"event":"hello"})", 3, 1},                               // a service of version 1
      {R"({"reply":"connect","code":0})", 3, 0},                    // no hello
      {"not json", 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerMessageReader::AgreedProtocol(c.hello, c.newest), c.agreed) << c.hello;
}

}  // namespace
}  // namespace horde::rooms::test
