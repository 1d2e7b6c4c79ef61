// Fair matches over real sockets against the real service: honest matches end as played,
// and each scripted cheat (a wrong opening, a moved bomb, a refused opening, an abort at a
// copycat's draw, seven bombs, openings made for another match, and the old protocol's
// one-request wins) is caught with the right verdict.
#include <gtest/gtest.h>

#include "FairDuel.h"
#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rules/ArmyCheck.h"

namespace horde::rooms::test {
namespace {

using Step = rules::Move;
using rules::Square;

// Scripted matches run through FairDuel against a service whose openings are due quickly. Duel()
// takes a match up to the commitments and stops there, so a test can still set its hooks or commit
// by hand. After that, moves go through PlayMove, which keeps the director's board in step, or as
// raw requests from one player's client. The verdict is read from duel.ended when the service
// decides during play, and from OpenArmiesAndJudge after a stopGame. The cheat table and PlayCheat
// are tied together by the case's name alone.
ServiceSettings QuickOpenings() {
  ServiceSettings settings = FairSettings();
  // The refused opening case has to sit this deadline out before its forfeit arrives, so a short
  // one keeps that test quick.
  settings.openingTimeoutMs = 1000;  // the service's clock looks once a second
  return settings;
}

class FairMatchTest : public RoomsFixture {
 protected:
  FairMatchTest() : RoomsFixture(QuickOpenings()) {}

  // Returns a match in which nobody has committed yet. The caller must commit before any move, and
  // anything that changes the commitments has to be set in between.
  std::unique_ptr<FairDuel> Duel(rules::Army left = BuiltInArmy(), rules::Army right = BuiltInArmy(), unsigned seed = 1,
                                 int turnTime = 30) {
    auto duel = std::make_unique<FairDuel>(service, FairArmyOf(left), FairArmyOf(right), seed);
    duel->turnTime = turnTime;
    duel->OpenMatch();
    return duel;
  }
  static json Request(const std::string& op, const std::string& room) { return {{"op", op}, {"room", room}}; }
};

// The copycat (2,3) of the built-in army walks its row to the opponent's front, where the
// other copycat stands; the opponent steps a front zombie forth and back meanwhile.
const Step COPYCAT_WALK[] = {{{2, 3}, {2, 4}}, {{0, 8}, {0, 7}}, {{2, 4}, {2, 5}}, {{0, 7}, {0, 8}},
                             {{2, 5}, {2, 6}}, {{0, 8}, {0, 7}}, {{2, 6}, {2, 7}}, {{0, 7}, {0, 8}}};
// Kept apart from the walk because this step starts the fight. The walk is eight moves, four by
// each side, so it is the left side's turn again with its copycat on (2,7).
const Step COPYCAT_ATTACK{{2, 7}, {2, 8}};

TEST_F(FairMatchTest, HonestMatchesEndAsPlayedWithTheWinnerTheRulesName) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    auto duel = Duel(BuiltInArmy(), BuiltInArmy(), seed);
    duel->Commit();
    const json ended = duel->PlayToEnd();
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + ended.dump());
    EXPECT_EQ(ended.value("verdict", ""), "asPlayed");
    EXPECT_FALSE(ended.contains("cheater"));
    // A match may also run into PlayToEnd's cap of 800 moves, where the side to move gives up;
    // then the rules name no winner.
    ASSERT_TRUE(duel->rulesWinner || duel->moves >= 800);
    // RIGHT only keeps the index valid when the rules named nobody; the name is compared just
    // below only if they did.
    const std::string winner = duel->players[duel->rulesWinner.value_or(RIGHT)]->user;
    if (duel->rulesWinner) {
      EXPECT_EQ(ended.value("winner", ""), winner);
    }
    EXPECT_GT(duel->fights, 0);
    EXPECT_EQ(ended["seeds"].size(), 2u) << "both seeds are shown once the match is decided";
    // The watcher can still ask about the room, so the end of a match neither closes the room nor
    // drops its onlookers.
    EXPECT_EQ(duel->watcher->Code(Request("getRoomInfo", duel->room)), 0);
  }
}

TEST_F(FairMatchTest, ACopycatFightsWithTheRankOfBothSidesDraws) {
  auto duel = Duel();
  duel->Commit();
  for (const Step move : COPYCAT_WALK) ASSERT_TRUE(duel->PlayMove(move));
  duel->PlayMove(COPYCAT_ATTACK);  // PlayMove checks the drawn rank against both proofs
  // A null verdict means the service accepted both openings and let play go on. One fight in total
  // shows that the walk itself met no piece.
  EXPECT_TRUE(duel->ended.is_null()) << duel->ended.dump();
  EXPECT_EQ(duel->fights, 1);
}

// One row of the cheat table. The name picks the branch in PlayCheat, so the two spellings must
// agree, and it also becomes the test's name.
struct CheatCase {
  const char* name;
  // The side, LEFT or RIGHT, that must lose; it indexes the duel's players, and its opponent must
  // be named the winner.
  int cheater;
  const char* end;   // "cheat" or "forfeit"
  const char* rule;  // the start of the rule named
};

class FairCheatTest : public FairMatchTest, public ::testing::WithParamInterface<CheatCase> {};

// Plays the cheat of the case's name and answers the verdict.
json PlayCheat(const std::string& name, FairDuel& duel) {
  // These references stay good for the whole function: a branch may reset a player's client, but
  // the player object itself stays in place.
  FairPlayer& ann = *duel.players[LEFT];
  FairPlayer& bob = *duel.players[RIGHT];
  if (name == "wrong opening") {
    // Ann opens her attacking copycat as the strongest zombie.
    duel.onOpening = [](int side, int, int, json& request) {
      // Only the piece text changes and the rest of the request stays honest, so the sum made over
      // Z15 cannot match the commitment sent before play.
      if (side == LEFT) request["piece"] = "Z15";
      return true;
    };
    duel.Commit();
    for (const Step move : COPYCAT_WALK) duel.PlayMove(move);
    duel.PlayMove(COPYCAT_ATTACK);
    return duel.ended;
  }
  if (name == "moved bomb") {
    duel.Commit();
    // Ann's front bomb walks out; the service cannot see it is one, the referee can.
    ann.client->SendText(
        json{{"op", "sendMove"}, {"room", duel.room}, {"move", FairDuel::MoveText(ann.user, {{4, 3}, {4, 4}})}}.dump());
    // Waiting for Bob to receive the move proves that the service passed it on, and so that it
    // counts as move 1 when the match is judged.
    EXPECT_FALSE(bob.client->NextEvent("moveCompleted").is_null());
    // Bob gives up on his own turn, which would normally hand Ann the win. Opening the armies then
    // shows that her piece on (4,3) was no zombie, and the verdict turns against her.
    EXPECT_EQ(bob.client->Code({{"op", "stopGame"}, {"room", duel.room}}), 0);
    return duel.OpenArmiesAndJudge();
  }
  if (name == "refused opening") {
    // Answering false for the right side means its request is never sent. Ann's opening still goes
    // out, so Bob alone owes one when the time runs out.
    duel.onOpening = [](int side, int, int, json&) { return side != RIGHT; };
    duel.Commit();
    for (const Step move : COPYCAT_WALK) duel.PlayMove(move);
    duel.PlayMove(COPYCAT_ATTACK);
    return duel.ended;
  }
  if (name == "abort at a copycat's draw") {
    // Bob's copycat is attacked by Ann's: rather than let the draw decide, Bob leaves.
    duel.onOpening = [&](int side, int, int, json&) {
      if (side != RIGHT) return true;
      // The leave request is answered before the client is dropped, so the service sees a
      // deliberate exit and not a lost connection, which would keep its seat for a while.
      EXPECT_EQ(duel.players[RIGHT]->client->Code({{"op", "leaveRoom"}, {"room", duel.room}}), 0);
      // The empty client also tells the calling test to skip its new match check, since Bob is no
      // longer there to play.
      duel.players[RIGHT]->client.reset();
      return false;
    };
    duel.Commit();
    for (const Step move : COPYCAT_WALK) duel.PlayMove(move);
    duel.PlayMove(COPYCAT_ATTACK);
    return duel.ended;
  }
  if (name == "seven bombs" || name == "openings of another match") {
    // Has to be set before Commit, so that Bob's commitments and openings agree with each other.
    // They differ only from the sums made under the real match id, which is why his first opening
    // fails.
    if (name == "openings of another match") bob.foreignMatchId = std::string(32, 'f');
    duel.Commit();
    if (name == "seven bombs") {
      // One ordinary move is enough here: the fault lies in the army, not in the play. Ann then
      // gives up and still wins, because the opened army of Bob breaks the rules.
      duel.PlayMove();
      EXPECT_EQ(ann.client->Code({{"op", "stopGame"}, {"room", duel.room}}), 0);
      return duel.OpenArmiesAndJudge();
    }
    for (const Step move : COPYCAT_WALK) duel.PlayMove(move);
    duel.PlayMove(COPYCAT_ATTACK);
    return duel.ended;
  }
  // A name in the table without a branch here fails loudly, and the null answer then stops the
  // calling test at its own check.
  ADD_FAILURE() << "no such cheat " << name;
  return nullptr;
}

TEST_P(FairCheatTest, IsCaughtWithTheRightVerdict) {
  const CheatCase& cheat = GetParam();
  rules::Army right = BuiltInArmy();
  if (std::string(cheat.name) == "seven bombs") {
    // The cheapest zombie becomes a seventh bomb; the budget still holds.
    for (auto& entry : right.entries) {
      // Only the first match is changed, hence the break; changing more would give more than seven
      // bombs.
      if (entry.name == "Zombie3") {
        entry.name = "Bomb";
        break;
      }
    }
    // Makes sure the altered army really breaks the rules. If it were playable, the case would
    // have no cheat to find.
    ASSERT_FALSE(rules::CheckArmy(right, GameTemplates()).playable);
  }
  // Without a turn clock an owed opening has its few seconds, not the rest of a long turn.
  auto duel = Duel(BuiltInArmy(), right, 1, 0);
  const json ended = PlayCheat(cheat.name, *duel);
  SCOPED_TRACE(ended.dump());
  ASSERT_FALSE(ended.is_null());
  const std::string cheater =
      duel->players[cheat.cheater] ? duel->players[cheat.cheater]->user : (cheat.cheater == LEFT ? "Ann#1" : "Bob#2");
  const std::string honest = duel->players[Opponent(cheat.cheater)]->user;
  EXPECT_EQ(ended.value("end", ""), cheat.end);
  EXPECT_EQ(ended.value("winner", ""), honest);
  EXPECT_EQ(ended.value("loser", ""), cheater);
  // A forfeit is not a proven cheat: the player loses, but the verdict stays asPlayed and no
  // cheater is checked for.
  EXPECT_EQ(ended.value("verdict", ""), std::string(cheat.end) == "cheat" ? "cheat" : "asPlayed");
  if (std::string(cheat.end) == "cheat") {
    EXPECT_EQ(ended.value("cheater", ""), cheater);
  }
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. For
  // seven bombs it accepts "army check: " with whatever detail follows.
  EXPECT_EQ(ended.value("rule", "").rfind(cheat.rule, 0), 0u) << ended.value("rule", "");
  EXPECT_NE(ended.value("text", "").find(cheater), std::string::npos);
  // The room is free for a new match.
  if (duel->players[RIGHT]->client) {
    EXPECT_EQ(duel->players[LEFT]->client->Code(Request("startGame", duel->room)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cheats, FairCheatTest,
    ::testing::Values(CheatCase{"wrong opening", LEFT, "cheat", "an opening that does not match its commitment"},
                      CheatCase{"moved bomb", LEFT, "cheat", "move 1 (4,3-4,4): no zombie on that tile"},
                      CheatCase{"refused opening", RIGHT, "forfeit", "did not open its piece in time"},
                      CheatCase{"abort at a copycat's draw", RIGHT, "forfeit", "left the match"},
                      CheatCase{"seven bombs", RIGHT, "cheat", "army check: "},
                      CheatCase{"openings of another match", RIGHT, "cheat",
                                "an opening that does not match its commitment"}),
    [](const auto& info) {
      // Test names may not hold spaces or punctuation, so only letters and digits are kept: "abort
      // at a copycat's draw" becomes "abortatacopycatsdraw".
      std::string name;
      for (const char c : std::string(info.param.name)) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

TEST_F(FairMatchTest, StoppingOnTheOpponentsTurnIsTheStoppersOwnLoss) {
  auto duel = Duel();
  duel->Commit();
  // Ann moves first, so one move each brings the turn back to her before Bob stops.
  ASSERT_TRUE(duel->PlayMove());
  FairPlayer& ann = *duel->players[LEFT];
  FairPlayer& bob = *duel->players[RIGHT];
  // Bob moved; on Ann's turn Bob stops the game, and then tries to start a new one.
  ASSERT_TRUE(duel->PlayMove());
  EXPECT_EQ(bob.client->Code(Request("stopGame", duel->room)), 0);
  // stopGame ends play but does not settle the match. Until both armies have been opened and
  // judged the room is still taken, so a new game is refused.
  EXPECT_EQ(bob.client->Code(Request("startGame", duel->room)), Code(ResultCode::InvalidState));
  EXPECT_EQ(ann.client->Code(Move(duel->room, FairDuel::MoveText(ann.user, {{0, 3}, {0, 4}}))),
            Code(ResultCode::InvalidState))
      << "no move once play is over, and no loss for it either";
  const json ended = duel->OpenArmiesAndJudge();
  EXPECT_EQ(ended.value("end", ""), "resigned");
  EXPECT_EQ(ended.value("winner", ""), "Ann#1");
  EXPECT_EQ(ended.value("text", ""), "Bob#2 gave up.");
}

TEST_F(FairMatchTest, GivingUpWhileAFightWaitsForItsOpeningsIsNoCheat) {
  auto duel = Duel();
  duel->Commit();
  for (const Step move : COPYCAT_WALK) ASSERT_TRUE(duel->PlayMove(move));
  FairPlayer& ann = *duel->players[LEFT];
  FairPlayer& bob = *duel->players[RIGHT];
  // Ann attacks and opens her copycat; Bob gives up rather than open his piece.
  ann.client->SendText(
      json{{"op", "sendMove"}, {"room", duel->room}, {"move", FairDuel::MoveText(ann.user, COPYCAT_ATTACK)}}.dump());
  EXPECT_FALSE(bob.client->NextEvent("moveCompleted").is_null());
  // This is the match's first fight, number 0. The attack went out raw and the director's board
  // did not follow it, so PieceAt still finds the copycat on the tile it came from.
  EXPECT_EQ(ann.client->Code(ann.Opening(duel->room, 0, duel->PieceAt(COPYCAT_ATTACK.from))), 0);
  EXPECT_EQ(bob.client->Code(Request("stopGame", duel->room)), 0);
  const json ended = duel->OpenArmiesAndJudge();
  EXPECT_EQ(ended.value("verdict", ""), "asPlayed") << ended.dump();
  EXPECT_EQ(ended.value("end", ""), "resigned");
  EXPECT_EQ(ended.value("winner", ""), "Ann#1");
  // Ann's opening was accepted but Bob's never came. Neither player may receive fightOpened, or
  // Bob would learn a piece from a fight he did not open.
  for (FairPlayer* player : {&ann, &bob}) {
    EXPECT_EQ(player->client->NextEvent("fightOpened", std::chrono::milliseconds(50)), nullptr)
        << "an opening held for a fight that never came stays with the service";
  }
}

TEST_F(FairMatchTest, NobodyButThePlayersSeesAnArmyAPasswordOrAMove) {
  auto duel = Duel();
  WsTestClient& wes = *duel->watcher;
  auto older = Connected("Old#4", NEWEST_RELAY_VERSION);
  // Eve speaks the fair version, so her refusals further down come from the room's state and her
  // place outside it, not from her protocol.
  auto eve = Connected("Eve#5", FAIR_PLAY_SINCE);
  EXPECT_EQ(older->Code({{"op", "joinRoom"}, {"room", duel->room}}), Code(ResultCode::UnsupportedProtocol));
  // Bob's updateProperties may hold anything; it never reaches anyone but the two players.
  EXPECT_EQ(duel->players[RIGHT]->client->Code(
                {{"op", "updateProperties"}, {"room", duel->room}, {"set", {{"AwayPlayer", "[\"0,0,BlueFlag\"]"}}}}),
            0);
  duel->Commit();
  for (const Step move : COPYCAT_WALK) duel->PlayMove(move);
  duel->PlayMove(COPYCAT_ATTACK);
  const json info = wes.Request(Request("getRoomInfo", duel->room));
  EXPECT_EQ(info["properties"], json::object()) << info.dump();
  EXPECT_TRUE(info["room"].value("fair", false));
  // The walk and the attack make nine moves. Ann made the odd ones, including the ninth, so Bob is
  // next.
  EXPECT_EQ(info.value("turn", ""), "Bob#2");
  // Holds event names, field names, the room's password and the property value Bob has just set,
  // so a leak shows up whether a whole event or a single value slips through.
  const std::string leaks[] = {"moveCompleted", "fightOpened", "gameStarted", "matchOpened", "propertiesChanged",
                               "12345",         "BlueFlag",    "salt",        "commitments"};
  for (const std::string& frame : wes.Received()) {
    for (const std::string& leak : leaks) EXPECT_EQ(frame.find(leak), std::string::npos) << frame;
  }
  // The password is the right one, so the refusal can only come from both seats being taken.
  EXPECT_EQ(eve->Code({{"op", "joinRoom"}, {"room", duel->room}, {"password", "12345"}}), Code(ResultCode::RoomFull));
  EXPECT_EQ(eve->Code({{"op", "commitArmy"},
                       {"room", duel->room},
                       {"layout", {"0,0"}},
                       {"commitments", {std::string(64, 'a')}},
                       {"drawCommitment", std::string(64, 'a')}}),
            Code(ResultCode::NotJoined));
}

TEST_F(FairMatchTest, TheArmyCannotBeChangedOnceCommittedAndNoMoveCarriesARankOrAQuit) {
  auto duel = Duel();
  FairPlayer& ann = *duel->players[LEFT];
  // The commitments are sent by hand instead of through duel->Commit(), because the checks need
  // the moment when only one side has committed.
  EXPECT_EQ(ann.client->Code(ann.Commit(duel->room)), 0);
  EXPECT_EQ(ann.client->Code(ann.Commit(duel->room)), Code(ResultCode::InvalidState)) << "committed once";
  EXPECT_EQ(ann.client->Code(Move(duel->room, FairDuel::MoveText(ann.user, {{0, 3}, {0, 4}}))),
            Code(ResultCode::InvalidState))
      << "no move before both have committed";
  FairPlayer& bob = *duel->players[RIGHT];
  EXPECT_EQ(bob.client->Code(bob.Commit(duel->room)), 0);
  EXPECT_EQ(bob.client->Code(bob.Commit(duel->room)), Code(ResultCode::InvalidState));
  // Takes gameStarted off both queues; left there, it would break the later check that no event
  // reaches Bob.
  for (FairPlayer* player : {&ann, &bob}) EXPECT_FALSE(player->client->NextEvent("gameStarted").is_null());
  const std::string room = duel->room;
  struct Refused {
    const char* why;
    std::string move;
  };
  // Each row is meant to fail for one reason. The first is the legal step (2,3) to (2,4) and is
  // refused only for the rank it carries.
  const Refused refused[] = {
      {"a drawn rank of its own",
       R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":15})"},
      {"a quit message", R"({"GameQuit":"Your flag was captured. You lost."})"},
      {"two tiles away", R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":5})"},
      {"onto its own piece", R"({"oldTileRow":2,"oldTileColumn":2,"newTileRow":2,"newTileColumn":3})"},
      {"the opponent's piece", R"({"oldTileRow":2,"oldTileColumn":8,"newTileRow":2,"newTileColumn":7})"},
      {"off the board", R"({"oldTileRow":9,"oldTileColumn":3,"newTileRow":9,"newTileColumn":4})"},
  };
  for (const Refused& each : refused) {
    EXPECT_EQ(ann.client->Code(Move(room, each.move)), Code(ResultCode::BadRequest)) << each.why;
  }
  EXPECT_TRUE(bob.client->NoEventWithin(std::chrono::milliseconds(100))) << "a refused move reaches nobody";
  // The step itself is fine, as the copycat walk uses it. NotYourTurn shows that the six refused
  // moves did not pass the turn to Bob.
  EXPECT_EQ(bob.client->Code(Move(room, FairDuel::MoveText(bob.user, {{0, 8}, {0, 7}}))),
            Code(ResultCode::NotYourTurn));
}

TEST_F(FairMatchTest, PlayersWhoDoNotSpeakTheFairVersionAreKeptApart) {
  auto ann = Connected("Ann#1", FAIR_PLAY_SINCE);
  auto old = Connected("Old#2", NEWEST_RELAY_VERSION);
  const std::string fair = OpenRoom(*ann, "Ann#1", {{"Password", "12345"}});
  const std::string relay = OpenRoom(*old, "Old#2");
  auto bob = Connected("Bob#3", FAIR_PLAY_SINCE);
  // The separation works both ways: a newer client cannot enter a relay room, just as an older one
  // cannot enter a fair room.
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", relay}}), Code(ResultCode::UnsupportedProtocol));
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", fair}}), Code(ResultCode::NotPermitted)) << "no password";
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", fair}, {"password", "54321"}}), Code(ResultCode::NotPermitted));
  // The same connection gets in after two failed tries, so a wrong password does not shut a player
  // out.
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", fair}, {"password", "12345"}}), 0);
  EXPECT_EQ(old->Code({{"op", "commitArmy"},
                       {"room", relay},
                       {"layout", {"0,0"}},
                       {"commitments", {std::string(64, 'a')}},
                       {"drawCommitment", std::string(64, 'a')}}),
            Code(ResultCode::UnknownRequest))
      << "an older client never sees the fair requests";
  // The default of -1 keeps an answer without a code from passing as a match.
  EXPECT_EQ(ann->Request({{"op", "createRoom"}, {"name", "x"}, {"owner", "Ann#1"}, {"maxUsers", 3}}).value("code", -1),
            Code(ResultCode::BadRequest))
      << "a fair room is a room of two";
}

TEST_F(FairMatchTest, ASideThatLeavesTheMatchOnPurposeGivesItUp) {
  // A connection that merely drops keeps its seat for a while (ResumeTest); these say goodbye.
  for (const char* op : {"leaveRoom", "disconnect"}) {
    SCOPED_TRACE(op);
    auto duel = Duel();
    duel->Commit();
    ASSERT_TRUE(duel->PlayMove());
    EXPECT_EQ(duel->players[LEFT]->client->Code({{"op", op}, {"room", duel->room}}), 0);
    // The client goes only after its goodbye was answered, so the forfeit comes from the request
    // and not from the closed socket.
    duel->players[LEFT]->client.reset();
    const json ended = duel->players[RIGHT]->client->NextEvent("matchEnded");
    EXPECT_EQ(ended.value("end", ""), "forfeit");
    EXPECT_EQ(ended.value("winner", ""), "Bob#2");
    EXPECT_EQ(ended.value("text", ""), "Ann#1 left the match.");
    EXPECT_FALSE(duel->players[RIGHT]->client->NextEvent("userLeft").is_null());
  }
}

}  // namespace
}  // namespace horde::rooms::test
