// The plain HTTP answers of a node on its own port: /healthz for a load balancer, /metrics for
// Prometheus, and the figures of /metrics moving as a match is played.
#include <gtest/gtest.h>

#include "RawSocket.h"
#include "RoomsFixture.h"
#include "rooms/server/NodePage.h"

namespace horde::rooms::test {
namespace {

class NodePageTest : public RoomsFixture {};

// Every request goes through the same port as the game's WebSocket clients. A query string does
// not change the route, so /healthz?probe=1 gets the same answer as /healthz.
TEST_F(NodePageTest, AnswersHealthAndMetricsOverPlainHttpAndNothingElse) {
  struct Case {
    std::string method, target, status, body;
  };
  const std::vector<Case> cases = {
      {"GET", "/healthz", "HTTP/1.1 200 OK", "ready\n"},
      {"GET", "/healthz?probe=1", "HTTP/1.1 200 OK", "ready\n"},
      {"GET", "/metrics", "HTTP/1.1 200 OK", "# TYPE horde_connections gauge"},
      {"GET", "/", "HTTP/1.1 404 Not Found", "not found"},
      {"POST", "/metrics", "HTTP/1.1 405 Method Not Allowed", "GET only"},
  };
  for (const Case& c : cases) {
    const std::string answer = HttpRequest(service.Port(), c.method, c.target);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // answer begins with this status line.
    EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.method << " " << c.target << ":\n" << answer;
    // The body need only occur somewhere in the answer, which lets one line stand for the whole
    // metrics page.
    EXPECT_NE(answer.find(c.body), std::string::npos) << c.method << " " << c.target << ":\n" << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  }
  const std::string head = HttpRequest(service.Port(), "HEAD", "/healthz");
  EXPECT_EQ(head.rfind("HTTP/1.1 200 OK", 0), 0u) << head;
  EXPECT_EQ(head.find("ready"), std::string::npos) << "a HEAD answer has no body";
  // The probes are no players: they leave no connection behind and no line in the log.
  EXPECT_EQ(MetricSample(HttpRequest(service.Port(), "GET", "/metrics"), "horde_connections"), 1) << "only the scrape";
  // The log is searched before Ann connects below, since a WebSocket client's connection does get
  // an "opened" line.
  for (const auto& line : service.LogLines()) EXPECT_EQ(line.find("opened"), std::string::npos) << line;
  // WebSocket clients still connect on the same port.
  auto ann = Connected("Ann#1");
}

// Plays a short match with a known number of moves and refusals, then reads all the figures from a
// single scrape, so that they describe the same moment.
TEST_F(NodePageTest, TheMetricsCountAMatchItsMovesAndItsRefusals) {
  auto ann = Connected("Ann#1");
  auto bob = Connected("Bob#2");
  const std::string room = OpenRoom(*ann, "Ann#1");
  Enter(*bob, room);
  ASSERT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);
  constexpr int MOVES = 6;
  for (int i = 0; i < MOVES; ++i) {
    // Ann started the match and so moves first: she makes m0, m2 and m4, Bob m1, m3 and m5.
    auto& mover = i % 2 == 0 ? *ann : *bob;
    ASSERT_EQ(mover.Code(Move(room, "m" + std::to_string(i))), 0);
    // Waiting for the opponent's copy ensures that each move has been relayed before the next one
    // is made and before the scrape.
    ASSERT_FALSE((i % 2 == 0 ? *bob : *ann).NextEvent("moveCompleted").is_null());
  }
  // Bob made m5, the last move, so it is Ann's turn and his extra move is refused. It must not add
  // to the relayed moves.
  EXPECT_EQ(bob->Code(Move(room, "late")), Code(ResultCode::NotYourTurn));
  // Sent twice so that the two refusal counters differ: 2 for the unknown room against 1 for the
  // move out of turn.
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", "nowhere"}}), Code(ResultCode::RoomNotFound));
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", "nowhere"}}), Code(ResultCode::RoomNotFound));

  const std::string metrics = HttpRequest(service.Port(), "GET", "/metrics");
  EXPECT_EQ(MetricSample(metrics, "horde_ready"), 1);
  EXPECT_EQ(MetricSample(metrics, "horde_connections"), 3) << "two players and the scrape";
  EXPECT_EQ(MetricSample(metrics, "horde_rooms_playing"), 1);
  EXPECT_EQ(MetricSample(metrics, "horde_rooms_open"), 0);
  EXPECT_EQ(MetricSample(metrics, "horde_moves_relayed_total"), MOVES);
  EXPECT_EQ(MetricSample(metrics, "horde_relay_latency_seconds_count"), MOVES);
  // Histogram buckets are cumulative, so the +Inf bucket holds every observation and must equal
  // the count.
  EXPECT_EQ(MetricSample(metrics, "horde_relay_latency_seconds_bucket{le=\"+Inf\"}"), MOVES);
  // The sum depends on the machine's speed, so only its sign can be checked.
  EXPECT_GT(MetricSample(metrics, "horde_relay_latency_seconds_sum"), 0);
  EXPECT_EQ(MetricSample(metrics, "horde_requests_refused_total{code=\"11\"}"), 1) << metrics;
  EXPECT_EQ(MetricSample(metrics, "horde_requests_refused_total{code=\"9\"}"), 2) << metrics;
  EXPECT_EQ(MetricSample(metrics, "horde_directory_enabled"), 0) << "a single node has no directory";
}

// Calls NodePage directly with made-up statuses, so no cluster or running service is needed.
// Without a directory, serving alone decides readiness; with one, the lease must be held as well.
TEST(NodePage, ANodeOfAClusterIsReadyOnlyWhileItHoldsItsLease) {
  struct Case {
    bool serving;
    std::optional<DirectoryStatus> directory;
    bool ready;
  };
  DirectoryStatus held;
  held.leaseHeld = true;
  held.leaseAgeSeconds = 1.5;
  const std::vector<Case> cases = {
      {true, std::nullopt, true},
      {false, std::nullopt, false},
      {true, held, true},
      {true, DirectoryStatus{}, false},
  };
  for (const Case& c : cases) {
    NodeStatus status;
    status.serving = c.serving;
    status.directory = c.directory;
    const std::string answer = NodePage::Answer("GET", "/healthz", status);
    EXPECT_EQ(answer.rfind(c.ready ? "HTTP/1.1 200" : "HTTP/1.1 503", 0), 0u) << answer;
    const std::string metrics = NodePage::Metrics(status);
    EXPECT_EQ(MetricSample(metrics, "horde_ready"), c.ready ? 1 : 0);
    // The age is expected as -1 both without a directory and with one that has no lease age yet;
    // the held lease gives 1.5.
    EXPECT_EQ(MetricSample(metrics, "horde_lease_age_seconds"),
              !c.directory ? -1 : c.directory->leaseAgeSeconds.value_or(-1))
        << metrics;
  }
}

}  // namespace
}  // namespace horde::rooms::test
