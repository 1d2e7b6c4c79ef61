// A fair match outlives its node: a node killed with SIGKILL in the middle of a match, its
// players come back through another node of the cluster with the game's room client, that
// node takes the match over from its record in Redis (kept in Redis's append-only file, here
// through a restart of Redis too) and the match ends alike for both, as it would have
// without the loss. Nothing of the dead node's other matches moves with it, and a token no
// seat holds opens nothing. Each test runs its own redis-server and nodes on 127.0.0.1.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "FairDuel.h"
#include "NodeProcess.h"
#include "PolledClient.h"
#include "RawSocket.h"
#include "TestRedis.h"
#include "WsTestClient.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/FairRecord.h"
#include "rooms/server/RedisDirectory.h"

namespace horde::rooms::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Walks of the built-in armies' front zombies (Ann is LeftSide, Bob RightSide).
const std::string ANN_1 = R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})";
const std::string BOB_1 = R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})";
const std::string ANN_2 = R"({"oldTileRow":0,"oldTileColumn":4,"newTileRow":0,"newTileColumn":5})";
const std::string BOB_2 = R"({"oldTileRow":0,"oldTileColumn":7,"newTileRow":0,"newTileColumn":6})";
const std::string ANN_3 = R"({"oldTileRow":0,"oldTileColumn":5,"newTileRow":1,"newTileColumn":5})";

class TakeOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestRedis::Program().empty()) {
      GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): the cluster is not tested";
    }
    redis = std::make_unique<TestRedis>(true);
    ASSERT_TRUE(redis->Running()) << "redis-server did not start";
    cluster = TestService::Settings(30000);
    cluster.redisAddress = redis->Address();
    cluster.ticketSecret = ConnectSignature::RandomHex(32);
    char name[] = "/tmp/horde-takeover-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  // A fair player's client on `node` that comes back (to it, or through `others`) when it must.
  std::unique_ptr<PolledClient> Player(const NodeProcess& node, const std::string& user,
                                       std::vector<std::string> others, bool comesBack = true) {
    RoomClientSettings settings;
    settings.port = node.port;
    settings.appKey = cluster.appKey;
    settings.secretKey = cluster.secretKey;
    settings.protocol = FAIR_PLAY_SINCE;
    settings.comeBackForMs = comesBack ? 30000 : 0;
    settings.comeBackThrough = std::move(others);
    auto player = std::make_unique<PolledClient>(settings);
    EXPECT_TRUE(player->ReplyTo(player->Connect(user)).value().IsSuccess()) << user;
    return player;
  }

  // The left player opens a fair room, both join, the left starts and both commit.
  static std::pair<std::string, FairStart> OpenMatch(PolledClient& left, const std::string& leftUser,
                                                     PolledClient& right) {
    const std::string room = left.ReplyTo(left.CreateTurnRoom("r", leftUser, 2, json::object(), 30)).value().room.id;
    EXPECT_TRUE(left.ReplyTo(left.JoinRoom(room)).value().IsSuccess());
    EXPECT_TRUE(right.ReplyTo(right.JoinRoom(room)).value().IsSuccess());
    EXPECT_TRUE(left.ReplyTo(left.StartGame(room)).value().IsSuccess());
    return {room, CommitBuiltInArmies({&left, &right}, room, leftUser)};
  }

  static void Move(PolledClient& mover, PolledClient& opponent, const std::string& room, const std::string& move) {
    mover.SendMove(room, move);
    const auto seen = opponent.Next(ClientEventKind::MoveCompleted);
    ASSERT_TRUE(seen) << move;
    EXPECT_EQ(seen->move, move);
    EXPECT_EQ(seen->roomId, room);
  }

  // Every entry of the room's record as [kind, data].
  std::vector<std::pair<std::string, json>> Record(const std::string& room) {
    std::vector<std::pair<std::string, json>> entries;
    for (const RedisValue& item : redis->Command({"XRANGE", RedisDirectory::RecordKey(room), "-", "+"}).items) {
      const auto& fields = item.items.at(1).items;
      entries.emplace_back(fields.at(1).text, json::parse(fields.at(3).text));
    }
    return entries;
  }

  // Whether the record's last event is the move relayed (the node writes it a moment later).
  bool RecordReaches(const std::string& room, const std::string& move) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
      const auto entries = Record(room);
      if (!entries.empty() && entries.back().first == "sent" &&
          json::parse(entries.back().second.value("text", "{}")).value("move", "") == move) {
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<TestRedis> redis;
  ServiceSettings cluster;
  std::string folder;
};

TEST_F(TakeOverTest, AMatchWhoseNodeIsKilledEndsAlikeOnAnotherNodeAndNothingElseMoves) {
  NodeProcess one(cluster, 1, folder), two(cluster, 2, folder);
  ASSERT_TRUE(one.Ready() && two.Ready());
  auto ann = Player(one, "Ann#1", {two.Address()});
  auto bob = Player(one, "Bob#2", {two.Address()});
  // Another match of the same node, whose players do not come back.
  auto cid = Player(one, "Cid#3", {}, false);
  auto dan = Player(one, "Dan#4", {}, false);
  const auto [room, start] = OpenMatch(*ann, "Ann#1", *bob);
  const auto [theirRoom, theirStart] = OpenMatch(*cid, "Cid#3", *dan);
  Move(*ann, *bob, room, ANN_1);
  Move(*bob, *ann, room, BOB_1);
  Move(*cid, *dan, theirRoom, ANN_1);
  Move(*ann, *bob, room, ANN_2);
  ASSERT_TRUE(RecordReaches(room, ANN_2));
  ASSERT_TRUE(RecordReaches(theirRoom, ANN_1));
  const auto theirRecord = Record(theirRoom);

  // No resume token is kept in the clear: each seat is on record as its digest alone.
  for (const auto& [kind, data] : theirRecord) {
    if (kind != "match") continue;
    for (const auto& seat : data.at("users")) EXPECT_EQ(seat.value("token", "").size(), 64u) << data.dump();
  }

  one.Signal(SIGKILL);
  redis->Stop();  // the record lives on in Redis's append-only file
  ASSERT_TRUE(redis->Start());
  // As when its lease runs out, without waiting the lease's ten seconds.
  redis->Command({"DEL", RedisDirectory::LeaseKey(1)});

  for (PolledClient* player : {ann.get(), bob.get()}) {
    ASSERT_TRUE(player->Next(ClientEventKind::Reconnected, 20s)) << "back in the match through node 2";
    EXPECT_FALSE(player->Next(ClientEventKind::ConnectionLost, 100ms));
  }
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::HolderKey(room)}).text, "2");
  EXPECT_NE(HttpRequest(two.port, "GET", "/metrics").find("\nhorde_rooms_playing 1\n"), std::string::npos)
      << "node 2 plays the match taken over, and only that one";

  Move(*bob, *ann, room, BOB_2);
  Move(*ann, *bob, room, ANN_3);
  ASSERT_TRUE(bob->ReplyTo(bob->StopGame(room)).value().IsSuccess());
  const std::array<PolledClient*, 2> players = {ann.get(), bob.get()};
  for (const int side : {LEFT, RIGHT}) {
    EXPECT_EQ(players[side]->Next(ClientEventKind::MatchEnding).value().fields.value("end", ""), "resigned");
    EXPECT_TRUE(players[side]
                    ->ReplyTo(players[side]->OpenArmy(room, FairPlay::Hex(start.seeds[side]), start.pieces))
                    .value()
                    .IsSuccess());
  }
  const auto annEnd = ann->Next(ClientEventKind::MatchEnded), bobEnd = bob->Next(ClientEventKind::MatchEnded);
  ASSERT_TRUE(annEnd && bobEnd);
  EXPECT_EQ(annEnd->fields, bobEnd->fields) << "the same verdict on both sides";
  EXPECT_EQ(annEnd->fields.value("verdict", ""), "asPlayed") << annEnd->fields.dump();
  EXPECT_EQ(annEnd->fields.value("winner", ""), "Ann#1");
  EXPECT_EQ(annEnd->fields.value("text", ""), "Bob#2 gave up.");
  // Every event after the way back is of their own match.
  for (PolledClient* player : players) {
    EXPECT_FALSE(player->WaitFor([&](const ClientEvent& event) { return event.roomId == theirRoom; }, 100ms));
  }

  // The decided match's record is gone (a moment after the verdict: its node writes it from
  // its Redis thread, all three keys at once); the other match's is as its node left it,
  // still its node's.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (redis->Command({"EXISTS", RedisDirectory::RecordKey(room)}).integer != 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  for (const auto& key :
       {RedisDirectory::RecordKey(room), RedisDirectory::HolderKey(room), RedisDirectory::SeatsKey(room)}) {
    EXPECT_EQ(redis->Command({"EXISTS", key}).integer, 0) << key;
  }
  EXPECT_EQ(Record(theirRoom), theirRecord);
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::HolderKey(theirRoom)}).text, "1");

  // A token of no seat takes nothing over: refused, and the match stays where it was.
  WsTestClient stranger(two.port);
  const json made = {{"op", "resume"}, {"room", theirRoom}, {"token", ConnectSignature::RandomHex(16)}, {"lastSeq", 0}};
  EXPECT_EQ(stranger.Code(made), static_cast<int>(ResultCode::NotPermitted));
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::HolderKey(theirRoom)}).text, "1");
  EXPECT_EQ(Record(theirRoom), theirRecord);
}

// A node that is restarted at once under its id (as a service manager does) takes its own
// matches back from their records when their players come back to it.
TEST_F(TakeOverTest, ANodeRestartedUnderItsIdTakesItsOwnMatchBack) {
  auto one = std::make_unique<NodeProcess>(cluster, 1, folder);
  ASSERT_TRUE(one->Ready());
  const std::uint16_t port = one->port;
  auto ann = Player(*one, "Ann#1", {}), bob = Player(*one, "Bob#2", {});
  const auto [room, start] = OpenMatch(*ann, "Ann#1", *bob);
  Move(*ann, *bob, room, ANN_1);
  ASSERT_TRUE(RecordReaches(room, ANN_1));

  one->Signal(SIGKILL);
  one.reset();
  one = std::make_unique<NodeProcess>(cluster, 1, folder, port);
  ASSERT_TRUE(one->Ready());
  for (PolledClient* player : {ann.get(), bob.get()}) {
    ASSERT_TRUE(player->Next(ClientEventKind::Reconnected, 20s)) << "back in the match on the node restarted";
  }
  Move(*bob, *ann, room, BOB_1);
  ASSERT_TRUE(ann->ReplyTo(ann->StopGame(room)).value().IsSuccess());
  const std::array<PolledClient*, 2> players = {ann.get(), bob.get()};
  for (const int side : {LEFT, RIGHT}) {
    ASSERT_TRUE(players[side]->Next(ClientEventKind::MatchEnding));
    players[side]->OpenArmy(room, FairPlay::Hex(start.seeds[side]), start.pieces);
  }
  const auto annEnd = ann->Next(ClientEventKind::MatchEnded), bobEnd = bob->Next(ClientEventKind::MatchEnded);
  ASSERT_TRUE(annEnd && bobEnd);
  EXPECT_EQ(annEnd->fields, bobEnd->fields);
  EXPECT_EQ(annEnd->fields.value("winner", ""), "Bob#2") << annEnd->fields.dump();
  EXPECT_EQ(annEnd->fields.value("verdict", ""), "asPlayed");
}

std::uint64_t LastSeq(const WsTestClient& client) {
  std::uint64_t last = 0;
  for (const auto& frame : client.Received()) {
    const json event = json::parse(frame, nullptr, false);
    if (event.is_object() && event.contains("event") && event.contains("seq")) {
      last = std::max(last, event["seq"].get<std::uint64_t>());
    }
  }
  return last;
}

json Resume(WsTestClient& client, const std::string& room, const std::string& token, std::uint64_t lastSeq) {
  return client.Request({{"op", "resume"}, {"room", room}, {"token", token}, {"lastSeq", lastSeq}});
}

// On the wire: while the match's node lives a resume elsewhere is sent there; a token the
// record does not hold (made up, or replaced by a later resume) opens nothing; once the node
// is gone the players take their seats back on another node and the match ends there.
TEST_F(TakeOverTest, AResumeElsewhereGoesToTheLiveNodeAndOnlyTheLatestTokenTakesTheMatchOver) {
  ServiceSettings settings = FairSettings();
  settings.redisAddress = cluster.redisAddress;
  settings.ticketSecret = cluster.ticketSecret;
  settings.nodeId = 1;
  auto one = std::make_unique<TestService>(settings);
  settings.nodeId = 2;
  TestService two(settings);
  for (const TestService* node : {one.get(), &two}) {
    const auto deadline = std::chrono::steady_clock::now() + 6s;
    while (!AnswersReady(node->Port()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(AnswersReady(node->Port())) << "a node never took its lease";
  }
  FairDuel duel(*one, FairArmyOf(BuiltInArmy()), FairArmyOf(BuiltInArmy()));
  duel.OpenMatch();
  duel.Commit();
  ASSERT_TRUE(duel.PlayMove());
  ASSERT_TRUE(duel.PlayMove());
  FairPlayer& ann = *duel.players[LEFT];
  FairPlayer& bob = *duel.players[RIGHT];
  const std::string room = duel.room;

  // Ann takes her seat back on node 1: her first token is dead from then on.
  const std::string firstToken = ann.resumeToken;
  ann.client.reset();
  ASSERT_FALSE(bob.client->NextEvent("playerAway").is_null());
  ann.client = std::make_unique<WsTestClient>(one->Port());
  const json back = Resume(*ann.client, room, firstToken, 0);
  ASSERT_EQ(back.value("code", -1), 0) << back.dump();
  ann.resumeToken = back.value("resumeToken", "");
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (redis->Command({"HGET", RedisDirectory::SeatsKey(room), "Ann#1"}).text !=
             ConnectSignature::Digest(ann.resumeToken) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }

  struct Case {
    std::string room, token;
    int code;
    const char* why;
  };
  const Case cases[] = {
      {room, ConnectSignature::RandomHex(16), 16, "a made-up token"},
      {room, firstToken, 16, "a token a resume replaced"},
      {"n1-999", ConnectSignature::RandomHex(16), 9, "a room with no match on record"},
      {room, ann.resumeToken, 19, "the match's node still lives"},
  };
  for (const Case& c : cases) {
    WsTestClient elsewhere(two.Port());
    const json reply = Resume(elsewhere, c.room, c.token, 0);
    EXPECT_EQ(reply.value("code", -1), c.code) << c.why << ": " << reply.dump();
    if (c.code == 19) {
      EXPECT_EQ(reply.value("address", ""), "127.0.0.1:" + std::to_string(one->Port()));
    }
  }
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::HolderKey(room)}).text, "1") << "nothing moved";

  // Node 1 goes (its lease with it); the record stays, and node 2 takes the match over.
  const std::uint64_t annSeen = LastSeq(*ann.client), bobSeen = LastSeq(*bob.client);
  one.reset();
  for (FairPlayer* player : {&bob, &ann}) {
    player->client = std::make_unique<WsTestClient>(two.Port());
    const json reply = Resume(*player->client, room, player->resumeToken, player == &ann ? annSeen : bobSeen);
    ASSERT_EQ(reply.value("code", -1), 0) << player->user << ": " << reply.dump();
    player->resumeToken = reply.value("resumeToken", "");
    const json clock = player->client->NextEvent("clock");
    EXPECT_EQ(clock.value("phase", ""), "playing") << clock.dump();
    EXPECT_EQ(clock.value("turn", ""), "Ann#1") << clock.dump();
  }
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::HolderKey(room)}).text, "2");
  EXPECT_EQ(ann.client->Code({{"op", "stopGame"}, {"room", room}}), 0);
  const json ended = duel.OpenArmiesAndJudge();
  EXPECT_EQ(ended.value("verdict", ""), "asPlayed") << ended.dump();
  EXPECT_EQ(ended.value("winner", ""), "Bob#2");
  EXPECT_EQ(ended.value("text", ""), "Ann#1 gave up.");
}

}  // namespace
}  // namespace horde::rooms::test
