// Several nodes on one Redis directory: the lobby spans every node, a full room leaves it, a
// node whose lease is gone loses its listings until it takes the lease again, a Redis restart
// is survived, a node that stops takes its listings with it, and a request about a room of
// another node is redirected there with a ticket (which the game's client follows unseen). Each test runs its own
// redis-server on 127.0.0.1 and skips when none is installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "NodeProcess.h"
#include "RawSocket.h"
#include "RoomsFixture.h"
#include "TestRedis.h"
#include "rooms/client/RoomClient.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/server/RedisDirectory.h"
#include "tests/platform/ScratchFolder.h"

namespace horde::rooms::test {
namespace {

// Lobby changes reach Redis from a worker thread, and a node takes its lease again within
// the refresh interval: a condition is waited for at most this long.
constexpr auto SETTLE = std::chrono::seconds(6);

class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestRedis::Program().empty()) {
      GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): the cluster is not tested";
    }
    redis = std::make_unique<TestRedis>();
    ASSERT_TRUE(redis->Running()) << "redis-server did not start";
    // Clients that wait between requests answer no pings meanwhile: long enough not to drop them.
    base = TestService::Settings(30000);
    base.redisAddress = redis->Address();
    base.ticketSecret = ConnectSignature::RandomHex(32);
  }

  // A node once it is ready for players: it holds its lease, so that the other nodes find it.
  std::unique_ptr<TestService> Node(int id, ServiceSettings settings) {
    settings.nodeId = id;
    auto node = std::make_unique<TestService>(settings);
    const auto deadline = std::chrono::steady_clock::now() + SETTLE;
    while (!AnswersReady(node->Port()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(AnswersReady(node->Port())) << "node " << id << " never took its lease";
    return node;
  }
  std::unique_ptr<TestService> Node(int id) { return Node(id, base); }

  std::unique_ptr<WsTestClient> Connected(TestService& node, const std::string& user) {
    auto client = std::make_unique<WsTestClient>(node.Port());
    EXPECT_EQ(client->Code(node.ConnectRequest(user)), 0) << user;
    return client;
  }

  static std::string OpenRoom(WsTestClient& client, const std::string& user) {
    return RoomsFixture::OpenRoom(client, user);
  }

  // Room id -> joined users, as a search of [minUsers, maxUsers] answers; a room listed twice
  // fails the test.
  static std::map<std::string, int> Lobby(WsTestClient& client, int minUsers = 0, int maxUsers = 2) {
    const json reply = client.Request({{"op", "getRooms"}, {"minUsers", minUsers}, {"maxUsers", maxUsers}});
    EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
    std::map<std::string, int> rooms;
    for (const auto& room : reply.value("rooms", json::array())) {
      EXPECT_TRUE(rooms.emplace(room.value("id", ""), room.value("users", -1)).second) << "listed twice: " << room;
    }
    return rooms;
  }

  // The lobby once it equals expected (the last answer when it never did).
  static std::map<std::string, int> LobbyOnceItIs(WsTestClient& client, const std::map<std::string, int>& expected) {
    const auto deadline = std::chrono::steady_clock::now() + SETTLE;
    auto rooms = Lobby(client);
    while (rooms != expected && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      rooms = Lobby(client);
    }
    return rooms;
  }

  bool IsListed(const std::string& id) {
    return !redis->Command({"ZSCORE", RedisDirectory::OPEN_ROOMS_KEY, id}).IsNil() ||
           redis->Command({"EXISTS", RedisDirectory::RoomKey(id)}).integer != 0;
  }

  std::unique_ptr<TestRedis> redis;
  ServiceSettings base;
};

using Rooms = std::map<std::string, int>;

TEST_F(DirectoryTest, TheLobbySpansEveryNodeAndAFullRoomLeavesIt) {
  auto one = Node(1);
  auto two = Node(2);
  auto three = Node(3);
  auto ann = Connected(*one, "Ann#1");
  auto bob = Connected(*two, "Bob#2");
  auto cid = Connected(*three, "Cid#3");
  const std::string annRoom = OpenRoom(*ann, "Ann#1");
  const std::string bobRoom = OpenRoom(*bob, "Bob#2");
  EXPECT_EQ(annRoom.rfind("n1-", 0), 0u) << "a room is named by its node: " << annRoom;
  EXPECT_EQ(bobRoom.rfind("n2-", 0), 0u) << bobRoom;

  EXPECT_EQ(LobbyOnceItIs(*cid, {{annRoom, 1}, {bobRoom, 1}}), (Rooms{{annRoom, 1}, {bobRoom, 1}}));
  EXPECT_EQ(LobbyOnceItIs(*ann, {{annRoom, 1}, {bobRoom, 1}}), (Rooms{{annRoom, 1}, {bobRoom, 1}}));

  // A full room is no longer open: other nodes stop listing it, its own node still does.
  auto dan = Connected(*one, "Dan#4");
  EXPECT_EQ(dan->Code({{"op", "joinRoom"}, {"room", annRoom}}), 0);
  EXPECT_EQ(LobbyOnceItIs(*cid, {{bobRoom, 1}}), (Rooms{{bobRoom, 1}}));
  EXPECT_EQ(Lobby(*dan, 2, 2), (Rooms{{annRoom, 2}}));
  EXPECT_EQ(dan->Code({{"op", "leaveRoom"}, {"room", annRoom}}), 0);
  EXPECT_EQ(LobbyOnceItIs(*cid, {{annRoom, 1}, {bobRoom, 1}}), (Rooms{{annRoom, 1}, {bobRoom, 1}}));

  // Replies keep the order of the requests while a search waits for Redis.
  cid->SendText(R"({"op":"getRooms","id":50,"minUsers":0,"maxUsers":2})");
  cid->SendText(json{{"op", "getRoomInfo"}, {"id", 51}, {"room", bobRoom}}.dump());
  cid->SendText(R"({"op":"getRooms","id":52,"minUsers":0,"maxUsers":2})");
  for (const int id : {50, 51, 52}) EXPECT_EQ(cid->NextReply().value("id", -1), id);

  const std::string metrics = HttpRequest(one->Port(), "GET", "/metrics");
  EXPECT_EQ(MetricSample(metrics, "horde_directory_enabled"), 1);
  EXPECT_EQ(MetricSample(metrics, "horde_ready"), 1);
  EXPECT_GE(MetricSample(metrics, "horde_lease_age_seconds"), 0);
  EXPECT_GT(MetricSample(metrics, "horde_redis_round_trips_total"), 0);

  // A node that stops takes its lease and its listings with it.
  ann.reset();
  dan.reset();
  one.reset();
  EXPECT_TRUE(redis->Command({"GET", RedisDirectory::LeaseKey(1)}).IsNil());
  EXPECT_FALSE(IsListed(annRoom));
  EXPECT_EQ(Lobby(*cid), (Rooms{{bobRoom, 1}}));
}

TEST_F(DirectoryTest, ANodePastItsLeaseLosesItsListingsUntilItHoldsItAgain) {
  auto one = Node(1);
  auto two = Node(2);
  auto ann = Connected(*one, "Ann#1");
  auto cid = Connected(*two, "Cid#3");
  const std::string room = OpenRoom(*ann, "Ann#1");
  ASSERT_EQ(LobbyOnceItIs(*cid, {{room, 1}}), (Rooms{{room, 1}}));

  // As if node 1 had been stopped for longer than its lease: the lease expires.
  redis->Command({"DEL", RedisDirectory::LeaseKey(1)});
  EXPECT_EQ(Lobby(*cid), Rooms{}) << "a room of a gone node is not listed";
  EXPECT_FALSE(IsListed(room)) << "and it is removed from the lobby on the way";
  // Within its refresh the node finds its lease gone, takes it again and lists its rooms.
  EXPECT_EQ(LobbyOnceItIs(*cid, {{room, 1}}), (Rooms{{room, 1}}));
  EXPECT_EQ(redis->Command({"ZCARD", RedisDirectory::OPEN_ROOMS_KEY}).integer, 1) << "listed once";
}

TEST_F(DirectoryTest, MatchesGoOnThroughARedisRestartAndTheLobbyComesBack) {
  auto one = Node(1);
  auto two = Node(2);
  auto ann = Connected(*one, "Ann#1");
  auto bob = Connected(*one, "Bob#2");
  auto eve = Connected(*one, "Eve#5");
  auto cid = Connected(*two, "Cid#3");
  const std::string match = OpenRoom(*ann, "Ann#1");
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", match}}), 0);
  EXPECT_EQ(bob->Code({{"op", "subscribeRoom"}, {"room", match}}), 0);
  ASSERT_EQ(ann->Code({{"op", "startGame"}, {"room", match}}), 0);
  const std::string open = OpenRoom(*eve, "Eve#5");
  ASSERT_EQ(LobbyOnceItIs(*cid, {{open, 1}}), (Rooms{{open, 1}}));

  redis->Stop();
  for (int i = 0; i < 4; ++i) {
    auto& mover = i % 2 == 0 ? *ann : *bob;
    EXPECT_EQ(mover.Code({{"op", "sendMove"}, {"room", match}, {"move", "m" + std::to_string(i)}}), 0);
    EXPECT_FALSE((i % 2 == 0 ? *bob : *ann).NextEvent("moveCompleted").is_null()) << "move " << i;
  }
  EXPECT_EQ(Lobby(*cid), Rooms{}) << "without Redis a node answers with its own rooms";
  EXPECT_EQ(Lobby(*eve), (Rooms{{match, 2}, {open, 1}})) << "its own node still lists its rooms";

  ASSERT_TRUE(redis->Start()) << "an empty Redis on the same port";
  EXPECT_EQ(LobbyOnceItIs(*cid, {{open, 1}}), (Rooms{{open, 1}}));
  EXPECT_EQ(redis->Command({"GET", RedisDirectory::LeaseKey(1)}).text, "127.0.0.1:" + std::to_string(one->Port()));
  // Each node writes its lease on its own 2 s beat: node 2's may come a little later.
  const auto deadline = std::chrono::steady_clock::now() + SETTLE;
  while (redis->Command({"GET", RedisDirectory::LeaseKey(2)}).IsNil() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(redis->Command({"GET", RedisDirectory::LeaseKey(2)}).IsNil());
  EXPECT_GT(MetricSample(HttpRequest(one->Port(), "GET", "/metrics"), "horde_redis_errors_total"), 0);
}

TEST_F(DirectoryTest, ASearchReadsOnlyThePageItReturnsOldestFirst) {
  ServiceSettings small = base;
  small.maxRoomsListed = 2;
  auto one = Node(1, small);
  auto two = Node(2, small);
  std::vector<std::unique_ptr<WsTestClient>> owners;
  std::vector<std::string> rooms;
  for (const std::string user : {"Ann#1", "Bob#2", "Dan#4"}) {
    owners.push_back(Connected(*one, user));
    rooms.push_back(OpenRoom(*owners.back(), user));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // distinct creation times
  }
  auto cid = Connected(*two, "Cid#3");
  EXPECT_EQ(LobbyOnceItIs(*cid, {{rooms[0], 1}, {rooms[1], 1}}), (Rooms{{rooms[0], 1}, {rooms[1], 1}}));
  EXPECT_EQ(redis->Command({"ZCARD", RedisDirectory::OPEN_ROOMS_KEY}).integer, 3) << "all three are listed";
}

TEST_F(DirectoryTest, ARoomOfAnotherNodeIsAskedForThereWithTheTicketItsNodeGaveAndPlayedThere) {
  auto one = Node(1);
  auto two = Node(2);
  auto ann = Connected(*one, "Ann#1");
  auto bobOnTwo = Connected(*two, "Bob#2");
  const std::string room = OpenRoom(*ann, "Ann#1");
  const std::string address = "127.0.0.1:" + std::to_string(one->Port());

  const json info = bobOnTwo->Request({{"op", "getRoomInfo"}, {"room", room}});
  EXPECT_EQ(info.value("code", -1), Code(ResultCode::Redirected)) << info.dump();
  EXPECT_EQ(info.value("address", ""), address);
  const json join = bobOnTwo->Request({{"op", "joinRoom"}, {"room", room}});
  ASSERT_EQ(join.value("code", -1), Code(ResultCode::Redirected)) << join.dump();
  EXPECT_EQ(join.value("address", ""), address);
  EXPECT_EQ(join.value("room", ""), room);
  const std::string ticket = join.value("ticket", "");
  const std::int64_t expires = join.value("expires", std::int64_t{0});
  EXPECT_EQ(bobOnTwo->Code({{"op", "joinRoom"}, {"room", "n9-1"}}), Code(ResultCode::RoomNotFound)) << "no node 9";

  // Only the ticket its node gave, for this room and this user, opens the room.
  auto bob = Connected(*one, "Bob#2");
  auto cid = Connected(*one, "Cid#3");
  std::string forged = ticket;
  forged[0] = forged[0] == 'a' ? 'b' : 'a';
  struct Case {
    WsTestClient* who;
    std::string ticket;
    std::int64_t expires;
  };
  for (const Case& c : std::vector<Case>{{bob.get(), forged, expires},
                                         {bob.get(), ticket, expires + 1},
                                         {cid.get(), ticket, expires},
                                         {bob.get(), ticket, TestService::Now() - 1}}) {
    EXPECT_EQ(c.who->Code({{"op", "joinRoom"}, {"room", room}, {"ticket", c.ticket}, {"expires", c.expires}}),
              Code(ResultCode::NotPermitted))
        << c.ticket << " " << c.expires;
  }
  ASSERT_EQ(bob->Code({{"op", "joinRoom"}, {"room", room}, {"ticket", ticket}, {"expires", expires}}), 0);
  ASSERT_EQ(bob->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);

  // The match is played on the room's node.
  ASSERT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);
  for (int i = 0; i < 6; ++i) {
    auto& mover = i % 2 == 0 ? *ann : *bob;
    ASSERT_EQ(mover.Code({{"op", "sendMove"}, {"room", room}, {"move", "m" + std::to_string(i)}}), 0);
    // Protocol 1 hands the mover its own move back too.
    for (auto* side : {ann.get(), bob.get()}) {
      EXPECT_EQ(side->NextEvent("moveCompleted").value("move", ""), "m" + std::to_string(i));
    }
  }
  EXPECT_EQ(bob->Code({{"op", "leaveRoom"}, {"room", room}}), 0);
  EXPECT_FALSE(ann->NextEvent("userLeft").is_null());
}

TEST_F(DirectoryTest, TheGamesClientFollowsARedirectWithoutTheGameNoticing) {
  auto one = Node(1);
  auto two = Node(2);
  auto ann = Connected(*one, "Ann#1");
  const std::string room = OpenRoom(*ann, "Ann#1");

  RoomClientSettings settings;
  settings.port = two->Port();
  settings.appKey = base.appKey;
  settings.secretKey = base.secretKey;
  RoomClient bob(settings);
  std::vector<ClientEvent> seen;
  const auto replyTo = [&](std::uint64_t request) -> std::optional<ClientEvent> {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      for (auto& event : bob.Poll()) seen.push_back(std::move(event));
      for (const auto& event : seen) {
        if (event.kind == ClientEventKind::Reply && event.requestId == request) return event;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
  };
  ASSERT_TRUE(replyTo(bob.Connect("Bob#2")).value().IsSuccess());
  const auto info = replyTo(bob.GetLiveRoomInfo(room));
  ASSERT_TRUE(info && info->IsSuccess()) << "answered by the room's own node";
  EXPECT_EQ(info->users, std::vector<std::string>{"Ann#1"});
  // Asked at once, one behind the other, as the game does: both reach the room's node.
  const auto joinId = bob.JoinRoom(room);
  const auto subscribeId = bob.SubscribeRoom(room);
  EXPECT_TRUE(replyTo(joinId).value().IsSuccess());
  EXPECT_TRUE(replyTo(subscribeId).value().IsSuccess());
  ASSERT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);
  ASSERT_EQ(ann->Code({{"op", "sendMove"}, {"room", room}, {"move", "first"}}), 0);
  EXPECT_EQ(ann->NextEvent("moveCompleted").value("move", ""), "first") << "protocol 1: the mover's own";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool relayed = false;
  while (!relayed && std::chrono::steady_clock::now() < deadline) {
    for (auto& event : bob.Poll()) relayed |= event.kind == ClientEventKind::MoveCompleted && event.move == "first";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(relayed);
  bob.SendMove(room, "second");  // accepted: no answer from protocol 2 on
  EXPECT_EQ(ann->NextEvent("moveCompleted").value("move", ""), "second");
  for (const auto& event : seen) {
    EXPECT_NE(event.kind, ClientEventKind::ConnectionLost) << "the move to the other node is not seen";
    EXPECT_NE(event.code, ResultCode::Redirected);
  }
}

// How long a node process is stopped (SIGSTOP), and whether that outlasts its lease.
struct Stop {
  const char* name;
  std::chrono::seconds length;
  bool pastItsLease;
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class StoppedNodeTest : public DirectoryTest, public ::testing::WithParamInterface<Stop> {};

// Stopped within its lease, a node's rooms stay listed on the other nodes; stopped past it,
// they drop out of the lobby until the node runs again. Either way no room is ever listed
// twice, and the node's player is still served once it runs again.
TEST_P(StoppedNodeTest, ANodeStoppedLosesNothingAndDuplicatesNothing) {
  const Stop stop = GetParam();
  ASSERT_EQ(stop.pastItsLease, stop.length > RedisDirectory::LEASE_LIFETIME) << stop.name;
  const ScratchFolder folder("horde-node");
  {
    NodeProcess one(base, 1, folder.Path().string());
    ASSERT_TRUE(one.Ready());
    auto two = Node(2);
    WsTestClient ann(one.port);
    ASSERT_EQ(ann.Code(two->ConnectRequest("Ann#1")), 0);
    auto cid = Connected(*two, "Cid#3");
    const std::string room = OpenRoom(ann, "Ann#1");
    ASSERT_EQ(LobbyOnceItIs(*cid, {{room, 1}}), (Rooms{{room, 1}}));

    one.Signal(SIGSTOP);
    // The lease was written at most one refresh before the stop, so it lasts a few seconds
    // more; when it runs out depends on the machine's load, so past its lease the room may
    // be listed or gone each second, but once gone it stays gone while the node is stopped.
    bool gone = false;
    for (int second = 1; second <= stop.length.count(); ++second) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const Rooms rooms = Lobby(*cid);
      if (!stop.pastItsLease) {
        EXPECT_EQ(rooms, (Rooms{{room, 1}})) << "still listed after " << second << " s";
        continue;
      }
      if (gone) {
        EXPECT_EQ(rooms, Rooms{}) << "listed again after " << second << " s while stopped";
      } else {
        EXPECT_TRUE(rooms == Rooms{} || rooms == (Rooms{{room, 1}})) << second << " s";
        gone = rooms.empty();
      }
    }
    if (stop.pastItsLease) {
      EXPECT_TRUE(gone) << "still listed past its lease";
      // The search that missed it has the stale listing removed from Redis a moment later.
      const auto deadline = std::chrono::steady_clock::now() + SETTLE;
      while (IsListed(room) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      EXPECT_FALSE(IsListed(room)) << "the listing of a node past its lease is removed";
    }

    one.Signal(SIGCONT);
    EXPECT_EQ(ann.Code({{"op", "getRoomInfo"}, {"room", room}}), 0) << "its player is still there";
    // Running again, it takes its lease at its next beat and lists its room once more.
    EXPECT_EQ(LobbyOnceItIs(*cid, {{room, 1}}), (Rooms{{room, 1}}));
    std::this_thread::sleep_for(RedisDirectory::LEASE_REFRESH + std::chrono::milliseconds(500));
    EXPECT_EQ(Lobby(*cid), (Rooms{{room, 1}}));
    EXPECT_EQ(redis->Command({"ZCARD", RedisDirectory::OPEN_ROOMS_KEY}).integer, 1) << "listed once";
  }
}

INSTANTIATE_TEST_SUITE_P(DirectoryTest, StoppedNodeTest,
                         ::testing::Values(Stop{"ForAFewSeconds", std::chrono::seconds(3), false},
                                           Stop{"PastItsLease", std::chrono::seconds(15), true}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde::rooms::test
