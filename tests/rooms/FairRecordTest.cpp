// What a fair match lets out before a fight: two seeded matches through the real service,
// the second with the ranks of the pieces that never fight permuted, give every player and a
// watcher the same frames, byte for byte, but for the commitments themselves; and no
// commitment gives its rank away to a guess of every kind and rank. The same check finds the
// leak of the older version (armies in room properties) and of commitments without salts.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "FairDuel.h"
#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rules/ArmyText.h"

namespace horde::rooms::test {
namespace {

using Records = std::vector<std::vector<std::string>>;  // per client, its frames in order

// The frames every client received up to the verdict (which opens both armies by design),
// with the commitments masked to their length (and a match id, where the plays' ids differ).
// Resume tokens are random in every play and always masked.
Records Masked(const Records& records, const std::string& matchId, bool commitments = true) {
  static const std::regex HEX64("\"[0-9a-f]{64}\"");
  static const std::regex TOKEN("\"resumeToken\":\"[0-9a-f]{32}\"");
  Records masked = records;
  for (auto& frames : masked) {
    const auto verdict = std::find_if(frames.begin(), frames.end(), [](const std::string& frame) {
      return frame.find("\"event\":\"matchEnded\"") != std::string::npos;
    });
    frames.erase(verdict, frames.end());
    for (auto& frame : frames) {
      frame = std::regex_replace(frame, TOKEN, "\"resumeToken\":\"" + std::string(32, '#') + "\"");
      for (auto at = frame.find(matchId); !matchId.empty() && at != std::string::npos; at = frame.find(matchId, at)) {
        frame.replace(at, matchId.size(), std::string(matchId.size(), 'M'));
      }
      if (commitments && frame.find("\"gameStarted\"") != std::string::npos) {
        frame = std::regex_replace(frame, HEX64, "\"" + std::string(64, '#') + "\"");
      }
    }
  }
  return masked;
}

// The first frame that differs between the two plays, as "client n frame k"; "" when none.
std::string FirstDifference(const Records& a, const Records& b) {
  for (std::size_t client = 0; client < std::max(a.size(), b.size()); ++client) {
    const auto& x = client < a.size() ? a[client] : std::vector<std::string>{};
    const auto& y = client < b.size() ? b[client] : std::vector<std::string>{};
    for (std::size_t k = 0; k < std::max(x.size(), y.size()); ++k) {
      if (k >= x.size() || k >= y.size() || x[k] != y[k]) {
        return "client " + std::to_string(client) + " frame " + std::to_string(k) + ": " +
               (k < x.size() ? x[k] : "(none)") + " / " + (k < y.size() ? y[k] : "(none)");
      }
    }
  }
  return "";
}

// A guess at every commitment the first player saw (both armies'): each kind and rank
// under an empty salt.
int CommitmentsGuessed(const Records& records, const std::string& matchId) {
  int guessed = 0;
  for (const auto& frames : {records.front()}) {
    for (const auto& frame : frames) {
      const json event = json::parse(frame, nullptr, false);
      if (event.value("event", "") != "gameStarted") continue;
      for (std::size_t side = 0; side < event["armies"].size(); ++side) {
        const auto& sums = event["armies"][side]["commitments"];
        for (std::size_t piece = 0; piece < sums.size(); ++piece) {
          const auto sum = FairPlay::FromHex(sums[piece].get<std::string>());
          for (int kind = FairPlay::ZOMBIE; kind <= FairPlay::FLAG && sum; ++kind) {
            for (int rank = 0; rank < 16; ++rank) {
              guessed += FairPlay::Opens(matchId, static_cast<int>(side), static_cast<int>(piece), kind, rank,
                                         FairPlay::Bytes{}, *sum);
            }
          }
        }
      }
    }
  }
  return guessed;
}

struct Play {
  Records records;
  std::string matchId;
  std::set<std::pair<int, int>> fought;
};

// One whole fair match on a fresh service, every frame of the three clients kept.
Play PlayFair(const FairArmy& left, const FairArmy& right, bool saltsLeftOut) {
  ServiceSettings settings = FairSettings();
  settings.matchIds = [] { return std::string(32, '5'); };
  TestService service(settings);
  FairDuel duel(service, left, right, 7);
  for (auto& player : duel.players) player->saltsLeftOut = saltsLeftOut;
  duel.OpenMatch();
  duel.Commit();
  // Long enough for a good few fights, short enough that most pieces never fight.
  const json ended = duel.PlayToEnd(60);
  EXPECT_EQ(ended.value("verdict", ""), saltsLeftOut ? "cheat" : "asPlayed") << ended.dump();
  Play play;
  play.matchId = duel.players[LEFT]->matchId;
  play.fought.insert(duel.fought.begin(), duel.fought.end());
  for (auto* client : {duel.players[LEFT]->client.get(), duel.players[RIGHT]->client.get(), duel.watcher.get()}) {
    play.records.push_back(client->Received());
  }
  return play;
}

// The older version's exchange: the armies go into the room's properties, as the game of
// that version sends them, and a watcher looks at the room.
Records PlayRelay(const rules::Army& left, const rules::Army& right) {
  TestService service;
  auto connect = [&](const std::string& user) {
    auto client = std::make_unique<WsTestClient>(service.Port());
    EXPECT_EQ(client->Request(service.ConnectRequest(user, NEWEST_RELAY_VERSION)).value("code", -1), 0);
    return client;
  };
  auto ann = connect("Ann#1"), bob = connect("Bob#2"), wes = connect("Wes#3");
  auto entries = [](const rules::Army& army) {
    json list = json::array();
    for (const auto& entry : army.entries) list.push_back(rules::ToText(entry));
    return list.dump();
  };
  const json created = ann->Request({{"op", "createRoom"},
                                     {"name", "Ann#1"},
                                     {"owner", "Ann#1"},
                                     {"maxUsers", 2},
                                     {"properties", {{"Password", "12345"}, {"HomePlayerAnn#1", entries(left)}}},
                                     {"turnTime", 30}});
  const std::string room = created["room"].value("id", "");
  EXPECT_EQ(ann->Code({{"op", "joinRoom"}, {"room", room}}), 0);
  EXPECT_EQ(ann->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(wes->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(bob->Code({{"op", "joinRoom"}, {"room", room}}), 0);
  EXPECT_EQ(bob->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);
  EXPECT_EQ(bob->Code({{"op", "updateProperties"},
                       {"room", room},
                       {"set", {{"HomePlayerBob#2", entries(right)}, {"AwayPlayer", entries(right)}}}}),
            0);
  EXPECT_EQ(wes->Code({{"op", "getRoomInfo"}, {"room", room}}), 0);
  EXPECT_EQ(ann->Code({{"op", "startGame"}, {"room", room}}), 0);
  for (auto* client : {ann.get(), bob.get(), wes.get()}) client->NextEvent("gameStarted");
  return {ann->Received(), bob->Received(), wes->Received()};
}

// The ranks of the zombies of `side` that never fought, turned by one place among them.
int PermuteUnfought(FairArmy& army, int side, const std::set<std::pair<int, int>>& fought) {
  std::vector<std::size_t> unfought;
  for (std::size_t i = 0; i < army.pieces.size(); ++i) {
    if (army.pieces[i].kind == FairPlay::ZOMBIE && !fought.count({side, static_cast<int>(i)})) unfought.push_back(i);
  }
  std::vector<int> ranks;
  for (const auto i : unfought) ranks.push_back(army.pieces[i].rank);
  std::rotate(ranks.begin(), ranks.begin() + (ranks.empty() ? 0 : 1), ranks.end());
  int changed = 0;
  for (std::size_t k = 0; k < unfought.size(); ++k) {
    changed += army.pieces[unfought[k]].rank != ranks[k];
    army.pieces[unfought[k]].rank = ranks[k];
  }
  return changed;
}

TEST(FairRecord, UnrevealedRanksLeaveNoTraceInAnyFrame) {
  const FairArmy army = FairArmyOf(BuiltInArmy());
  const Play first = PlayFair(army, army, false);
  ASSERT_FALSE(first.fought.empty());
  FairArmy left = army, right = army;
  ASSERT_GT(PermuteUnfought(left, LEFT, first.fought), 3);
  ASSERT_GT(PermuteUnfought(right, RIGHT, first.fought), 3);
  const Play second = PlayFair(left, right, false);
  EXPECT_EQ(FirstDifference(Masked(first.records, first.matchId), Masked(second.records, second.matchId)), "");
  EXPECT_EQ(CommitmentsGuessed(first.records, first.matchId), 0);
  // The commitments alone tell the plays apart, and only those of the permuted pieces.
  const std::string difference =
      FirstDifference(Masked(first.records, first.matchId, false), Masked(second.records, second.matchId, false));
  EXPECT_NE(difference.find("gameStarted"), std::string::npos) << difference;
}

TEST(FairRecord, FindsTheLeakOfTheOlderVersionAndOfCommitmentsWithoutSalts) {
  rules::Army permuted = BuiltInArmy();
  std::swap(permuted.entries[0].name, permuted.entries[1].name);  // two zombies of other ranks
  ASSERT_NE(permuted, BuiltInArmy());
  EXPECT_NE(FirstDifference(PlayRelay(BuiltInArmy(), BuiltInArmy()), PlayRelay(permuted, permuted)), "")
      << "the older version sends the armies to everyone";

  const FairArmy army = FairArmyOf(BuiltInArmy());
  const Play unsalted = PlayFair(army, army, true);
  EXPECT_EQ(CommitmentsGuessed(unsalted.records, unsalted.matchId), 2 * static_cast<int>(army.pieces.size()))
      << "without salts every commitment gives its piece away";
}

}  // namespace
}  // namespace horde::rooms::test
