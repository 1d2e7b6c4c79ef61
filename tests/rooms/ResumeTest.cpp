// A fair match outlives a dropped connection: the seat waits, the player takes it back with
// its token on a new connection and is sent again exactly what it missed, a move sent twice
// is played once, a late move is refused, and a player who stays away too long loses.
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "FairDuel.h"
#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms::test {
namespace {

using namespace std::chrono_literals;

ServiceSettings AwayGrace(int ms) {
  ServiceSettings settings = FairSettings();
  settings.awayGraceMs = ms;
  return settings;
}

// The numbered match events among a client's frames, by number.
std::map<std::uint64_t, json> Numbered(const WsTestClient& client) {
  std::map<std::uint64_t, json> events;
  for (const auto& frame : client.Received()) {
    json event = json::parse(frame, nullptr, false);
    if (event.contains("event") && event.contains("seq")) events[event["seq"].get<std::uint64_t>()] = event;
  }
  return events;
}

std::uint64_t LastSeq(const WsTestClient& client) {
  const auto events = Numbered(client);
  return events.empty() ? 0 : events.rbegin()->first;
}

class ResumeTest : public RoomsFixture {
 protected:
  ResumeTest() : RoomsFixture(AwayGrace(60000)) {}

  std::unique_ptr<FairDuel> Duel(TestService& on, int turnTime = 30) {
    auto duel = std::make_unique<FairDuel>(on, FairArmyOf(BuiltInArmy()), FairArmyOf(BuiltInArmy()), 5);
    duel->turnTime = turnTime;
    duel->OpenMatch();
    duel->Commit();
    return duel;
  }

  static json ResumeRequest(const std::string& room, const std::string& token, std::uint64_t lastSeq) {
    return {{"op", "resume"}, {"room", room}, {"token", token}, {"lastSeq", lastSeq}};
  }

  /// Cuts `side`'s connection without a word; the opponent is told it is away.
  void Cut(FairDuel& duel, int side) {
    WsTestClient& old = *duel.players[side]->client;
    kept[side].push_back(Numbered(old));
    duel.players[side]->client.reset();
    const json away = duel.players[Opponent(side)]->client->NextEvent("playerAway");
    EXPECT_EQ(away.value("user", ""), duel.players[side]->user);
    EXPECT_GT(away.value("graceMs", 0), 0);
    EXPECT_LE(away.value("graceMs", 0), 60000);
  }

  /// `side` comes back on a new connection that sends nothing before the resume; the reply.
  json Resume(TestService& on, FairDuel& duel, int side, std::uint64_t lastSeq) {
    auto client = std::make_unique<WsTestClient>(on.Port());
    const json reply = client->Request(ResumeRequest(duel.room, duel.players[side]->resumeToken, lastSeq));
    EXPECT_EQ(reply.value("code", -1), 0) << reply.dump();
    EXPECT_EQ(reply.value("user", ""), duel.players[side]->user);
    EXPECT_NE(reply.value("resumeToken", ""), duel.players[side]->resumeToken) << "a token serves once";
    duel.players[side]->resumeToken = reply.value("resumeToken", "");
    duel.players[side]->client = std::move(client);
    return reply;
  }

  // Each side's numbered events, from every connection it had.
  std::array<std::vector<std::map<std::uint64_t, json>>, 2> kept;
};

TEST_F(ResumeTest, EachSideCutInTurnGetsExactlyTheEventsItMissedAndTheMatchEndsAlike) {
  auto duel = Duel(service);
  for (const int cut : {LEFT, RIGHT}) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    // The cut side's opponent is to move: its move reaches the service while the cut side is away.
    while ((duel->position.Turn() == GameSide::LeftSide ? LEFT : RIGHT) == cut) ASSERT_TRUE(duel->PlayMove());
    const int mover = Opponent(cut);
    const std::uint64_t lastSeq = LastSeq(*duel->players[cut]->client);
    Cut(*duel, cut);
    bool away = true;
    duel->afterSend = [&](int) {
      if (!std::exchange(away, false)) return;
      // The mover's own next request is answered only once its move has been taken.
      EXPECT_EQ(duel->players[mover]->client->Code({{"op", "getRoomInfo"}, {"room", duel->room}}), 0);
      const json reply = Resume(service, *duel, cut, lastSeq);
      EXPECT_GE(reply.value("missed", 0), 1);
      const json back = duel->players[mover]->client->NextEvent("playerBack");
      EXPECT_EQ(back.value("user", ""), duel->players[cut]->user);
      const json clock = duel->players[cut]->client->NextEvent("clock");
      EXPECT_EQ(clock.value("turn", "x"), duel->players[cut]->user) << clock.dump();
      EXPECT_GT(clock.value("turnLeftMs", 0), 0) << clock.dump();
      // Time away adds up over the match: the first cut side has had some.
      EXPECT_GT(clock["awayLeftMs"].value(duel->players[mover]->user, 0), 0) << clock.dump();
      EXPECT_LT(clock["awayLeftMs"].value(duel->players[cut]->user, 60000), 60000) << clock.dump();
    };
    ASSERT_TRUE(duel->PlayMove());  // the opponent reads the move from the replay
    duel->afterSend = nullptr;
    EXPECT_FALSE(away);
  }
  const json ended = duel->PlayToEnd();
  EXPECT_EQ(ended.value("verdict", ""), "asPlayed") << ended.dump();

  // Every event, once, in order, to the side it was for: the two events of a fight, the
  // start and the end to both; a move to the mover's opponent; away and back to the other.
  std::array<std::map<std::uint64_t, json>, 2> got;
  for (const int side : {LEFT, RIGHT}) {
    kept[side].push_back(Numbered(*duel->players[side]->client));
    for (const auto& connection : kept[side]) {
      for (const auto& [seq, event] : connection) {
        EXPECT_TRUE(got[side].emplace(seq, event).second || got[side][seq] == event)
            << "seq " << seq << " differs between connections";
      }
    }
  }
  const std::uint64_t last = std::max(got[LEFT].rbegin()->first, got[RIGHT].rbegin()->first);
  EXPECT_EQ(got[LEFT].rbegin()->first, last) << "the verdict is the last event of both";
  for (std::uint64_t seq = 1; seq <= last; ++seq) {
    const bool left = got[LEFT].count(seq), right = got[RIGHT].count(seq);
    ASSERT_TRUE(left || right) << "event " << seq << " reached neither side";
    const json& event = left ? got[LEFT][seq] : got[RIGHT][seq];
    const std::string name = event.value("event", "");
    if (name == "moveCompleted") {
      EXPECT_TRUE(left != right) << seq;
      EXPECT_EQ(event.value("sender", ""), duel->players[left ? RIGHT : LEFT]->user) << seq;
    } else if (name == "playerAway" || name == "playerBack") {
      EXPECT_TRUE(left != right) << seq;
      EXPECT_EQ(event.value("user", ""), duel->players[left ? RIGHT : LEFT]->user) << seq;
    } else {
      EXPECT_TRUE(left && right) << name << " " << seq;
      if (left && right) {
        EXPECT_EQ(got[LEFT][seq], got[RIGHT][seq]) << seq;
      }
    }
  }
}

TEST_F(ResumeTest, AResumeInTheMiddleOfAFightLearnsNothingOfTheOpeningTheServiceHolds) {
  auto duel = Duel(service);
  std::string heldSalt;
  bool resumed = false;
  // In the first fight Ann opens first; Bob's connection drops before he opens, he comes back.
  duel->onOpening = [&](int side, int, int, json& request) {
    if (resumed) return true;
    if (side == LEFT) {
      heldSalt = request.value("salt", "");
      return true;
    }
    // Ann's opening has been answered: the service holds it.
    const std::uint64_t lastSeq = LastSeq(*duel->players[RIGHT]->client);
    Cut(*duel, RIGHT);
    Resume(service, *duel, RIGHT, lastSeq);
    const json clock = duel->players[RIGHT]->client->NextEvent("clock");
    EXPECT_EQ(clock.value("phase", ""), "fighting") << clock.dump();
    EXPECT_GT(clock.value("dueMs", 0), 0) << clock.dump();
    for (const auto& frame : duel->players[RIGHT]->client->Received()) {
      EXPECT_EQ(frame.find(heldSalt), std::string::npos) << frame;
      EXPECT_EQ(frame.find("fightOpened"), std::string::npos) << frame;
    }
    resumed = true;
    return true;
  };
  while (!resumed && duel->PlayMove()) {
  }
  ASSERT_TRUE(resumed) << "no fight";
  ASSERT_FALSE(heldSalt.empty());
  const json ended = duel->PlayToEnd();
  EXPECT_EQ(ended.value("verdict", ""), "asPlayed") << ended.dump();
}

TEST_F(ResumeTest, AResumeTakesTheSeatFromAStaleConnectionAndNoOtherTokenOpensIt) {
  auto duel = Duel(service);
  ASSERT_TRUE(duel->PlayMove());
  // Wes opens a fair room of his own: its token is of no use in Ann's.
  WsTestClient& wes = *duel->watcher;
  const json created =
      wes.Request({{"op", "createRoom"}, {"name", "w"}, {"owner", "Wes#3"}, {"maxUsers", 2}, {"turnTime", 30}});
  ASSERT_EQ(created.value("code", -1), 0) << created.dump();
  const json joined = wes.Request({{"op", "joinRoom"}, {"room", created["room"].value("id", "")}});
  const std::string foreign = joined.value("resumeToken", "");
  ASSERT_EQ(foreign.size(), 32u) << joined.dump();
  const std::string annToken = duel->players[LEFT]->resumeToken;
  struct Refused {
    const char* what;
    std::string token;
    std::uint64_t lastSeq;
    ResultCode code;
  };
  const Refused refused[] = {
      {"a made-up token", std::string(32, 'a'), 0, ResultCode::NotPermitted},
      {"another room's token", foreign, 0, ResultCode::NotPermitted},
      {"a token of the wrong form", "12345", 0, ResultCode::BadRequest},
      {"events the seat was never sent", annToken, 1000, ResultCode::BadRequest},
  };
  for (const Refused& each : refused) {
    WsTestClient stranger(service.Port());
    EXPECT_EQ(stranger.Code(ResumeRequest(duel->room, each.token, each.lastSeq)), Code(each.code)) << each.what;
  }

  // Ann's connection still looks alive to the service; her new one takes the seat at once.
  WsTestClient* stale = duel->players[LEFT]->client.release();
  Resume(service, *duel, LEFT, LastSeq(*stale));
  EXPECT_NE(stale->WaitClosed(5s), -1) << "the stale connection is closed";
  delete stale;
  WsTestClient replay(service.Port());
  EXPECT_EQ(replay.Code(ResumeRequest(duel->room, annToken, 0)), Code(ResultCode::NotPermitted))
      << "a token already used to come back";
  const json ended = duel->PlayToEnd();
  EXPECT_EQ(ended.value("verdict", ""), "asPlayed") << ended.dump();
}

TEST_F(ResumeTest, AMoveSentAgainWithItsNumberIsPlayedOnce) {
  auto duel = Duel(service);
  WsTestClient& ann = *duel->players[LEFT]->client;
  WsTestClient& bob = *duel->players[RIGHT]->client;
  const auto move = [&](const std::string& user, rules::Move step, int seq) {
    return json{{"op", "sendMove"}, {"room", duel->room}, {"move", FairDuel::MoveText(user, step)}, {"seq", seq}};
  };
  const rules::Move annStep{{2, 3}, {2, 4}}, bobStep{{0, 8}, {0, 7}};
  ann.SendText(move("Ann#1", annStep, 1).dump());
  EXPECT_FALSE(bob.NextEvent("moveCompleted").is_null());
  const json again = ann.Request(move("Ann#1", annStep, 1));
  EXPECT_EQ(again.value("code", -1), 0) << again.dump();
  EXPECT_TRUE(again.value("repeated", false)) << again.dump();
  EXPECT_TRUE(bob.NoEventWithin(300ms)) << "the repeat reaches nobody";
  // Each player counts its own moves.
  bob.SendText(move("Bob#2", bobStep, 1).dump());
  EXPECT_FALSE(ann.NextEvent("moveCompleted").is_null());
}

// A game started again knows nothing of its match: it asks for everything, its own moves
// too, and learns the number of its last move so that its next one is not taken for a repeat.
TEST_F(ResumeTest, AGameStartedAgainGetsItsOwnMovesTooAndTheNumberOfItsLastMove) {
  auto duel = Duel(service);
  const auto move = [&](const std::string& user, rules::Move step, int seq) {
    return json{{"op", "sendMove"}, {"room", duel->room}, {"move", FairDuel::MoveText(user, step)}, {"seq", seq}};
  };
  WsTestClient& bob = *duel->players[RIGHT]->client;
  duel->players[LEFT]->client->SendText(move("Ann#1", {{2, 3}, {2, 4}}, 1).dump());
  EXPECT_FALSE(bob.NextEvent("moveCompleted").is_null());
  bob.SendText(move("Bob#2", {{0, 8}, {0, 7}}, 1).dump());
  EXPECT_FALSE(duel->players[LEFT]->client->NextEvent("moveCompleted").is_null());
  duel->players[LEFT]->client->SendText(move("Ann#1", {{2, 4}, {2, 5}}, 2).dump());
  EXPECT_FALSE(bob.NextEvent("moveCompleted").is_null());
  Cut(*duel, LEFT);

  struct Case {
    bool ownMoves;
    std::vector<std::string> movers;
  };
  for (const Case& c : {Case{false, {"Bob#2"}}, Case{true, {"Ann#1", "Bob#2", "Ann#1"}}}) {
    SCOPED_TRACE(c.ownMoves);
    auto client = std::make_unique<WsTestClient>(service.Port());
    json request = ResumeRequest(duel->room, duel->players[LEFT]->resumeToken, 0);
    if (c.ownMoves) request["ownMoves"] = true;
    const json reply = client->Request(request);
    ASSERT_EQ(reply.value("code", -1), 0) << reply.dump();
    EXPECT_EQ(reply.value("lastMoveSeq", -1), 2) << "Ann's next move is her third";
    duel->players[LEFT]->resumeToken = reply.value("resumeToken", "");
    ASSERT_FALSE(client->NextEvent("clock").is_null());
    std::vector<std::string> movers;
    std::uint64_t lastSeq = 0;
    for (const auto& frame : client->Received()) {
      const json event = json::parse(frame, nullptr, false);
      if (!event.contains("seq")) continue;
      EXPECT_GT(event["seq"].get<std::uint64_t>(), lastSeq) << "in the order played";
      lastSeq = event["seq"].get<std::uint64_t>();
      if (event.value("event", "") == "moveCompleted") movers.push_back(event.value("sender", ""));
    }
    EXPECT_EQ(movers, c.movers);
    duel->players[LEFT]->client = std::move(client);
  }
}

TEST_F(ResumeTest, AMoveAfterTheTurnAndItsGraceIsRefusedAsLate) {
  auto duel = Duel(service, 1);
  std::this_thread::sleep_for(1800ms);  // a turn of 1 s and half a second of grace
  const json late = duel->players[LEFT]->client->Request(
      {{"op", "sendMove"}, {"room", duel->room}, {"move", FairDuel::MoveText("Ann#1", {{2, 3}, {2, 4}})}});
  EXPECT_EQ(late.value("code", -1), Code(ResultCode::TooLate)) << late.dump();
  const json ending = duel->players[RIGHT]->client->NextEvent("matchEnding");
  EXPECT_EQ(ending.value("end", ""), "timeOver");
  EXPECT_EQ(ending.value("user", ""), "Ann#1");
}

TEST(ResumeGrace, APlayerAwayLongerThanTheGraceLosesAndCannotComeBack) {
  TestService short_(AwayGrace(1000));
  FairDuel duel(short_, FairArmyOf(BuiltInArmy()), FairArmyOf(BuiltInArmy()), 5);
  duel.OpenMatch();
  duel.Commit();
  ASSERT_TRUE(duel.PlayMove());  // Bob is to move, Ann's connection drops
  duel.players[LEFT]->client.reset();
  WsTestClient& bob = *duel.players[RIGHT]->client;
  EXPECT_LE(bob.NextEvent("playerAway").value("graceMs", 0), 1000);
  const json ended = bob.NextEvent("matchEnded");
  EXPECT_EQ(ended.value("end", ""), "absent") << ended.dump();
  EXPECT_EQ(ended.value("winner", ""), "Bob#2");
  EXPECT_EQ(ended.value("text", ""), "Ann#1 did not come back.");
  EXPECT_TRUE(bob.NextEvent("userLeft").value("lost", false));
  WsTestClient late(short_.Port());
  EXPECT_EQ(
      late.Code({{"op", "resume"}, {"room", duel.room}, {"token", duel.players[LEFT]->resumeToken}, {"lastSeq", 0}}),
      Code(ResultCode::NotPermitted));
}

}  // namespace
}  // namespace horde::rooms::test
