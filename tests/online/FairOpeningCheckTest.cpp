// The game's own check of the service's openings: true to the commitments each side sent at the
// start, and a copycat's drawn rank true to both sides' draw proofs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/FairOpeningCheck.h"
#include "rooms/protocol/FairPlay.h"

namespace horde {
namespace {

using nlohmann::json;
using rooms::FairPlay;

constexpr const char* MATCH = "0123456789abcdef0123456789abcdef";

struct Side {
  FairPlay::Bytes seed;
  std::vector<int> kinds, ranks;
};

// Two small armies: the left one a copycat and a zombie of rank 5, the right one a bomb and a
// zombie of rank 3.
const Side SIDES[2] = {{FairPlay::Bytes{1}, {FairPlay::ZOMBIE, FairPlay::ZOMBIE}, {11, 5}},
                       {FairPlay::Bytes{2}, {FairPlay::BOMB, FairPlay::ZOMBIE}, {0, 3}}};

json Started() {
  json armies = json::array();
  for (int side = 0; side < 2; ++side) {
    const auto sealed = FairPlay::Seal(SIDES[side].seed, MATCH, side, SIDES[side].kinds, SIDES[side].ranks);
    json sums = json::array();
    for (const auto& sum : sealed.commitments) sums.push_back(FairPlay::Hex(sum));
    armies.push_back({{"user", side == 0 ? "Ann#1" : "Bob#2"}, {"commitments", sums}});
  }
  return {{"matchId", MATCH}, {"armies", armies}};
}

json Opening(int side, int piece, int fight) {
  const Side& army = SIDES[side];
  return {{"piece", piece},
          {"kind", FairPlay::PieceText(army.kinds[piece], army.ranks[piece])},
          {"salt", FairPlay::Hex(FairPlay::Salt(army.seed, MATCH, side, piece))},
          {"draw", FairPlay::Hex(FairPlay::DrawProof(FairPlay::DrawSeed(army.seed, MATCH, side), MATCH, fight))}};
}

// Fight 0: the left copycat (piece 0) attacks the right bomb (piece 0), with the honest draw;
// fight 1: the right zombie of rank 3 attacks the left one of rank 5, nothing drawn.
json CopycatFight() {
  json fight = {{"fight", 0}, {"attacker", Opening(0, 0, 0)}, {"defender", Opening(1, 0, 0)}};
  const auto left = FairPlay::FromHex(fight["attacker"]["draw"].get<std::string>());
  const auto right = FairPlay::FromHex(fight["defender"]["draw"].get<std::string>());
  fight["drawnRank"] = FairPlay::DrawnRank(*left, *right);
  return fight;
}
json RightAttacks() {
  return {{"fight", 1}, {"attacker", Opening(1, 1, 1)}, {"defender", Opening(0, 1, 1)}, {"drawnRank", -1}};
}

TEST(FairOpeningCheck, HonestFightsHoldAndEveryForgedOpeningIsFound) {
  FairOpeningCheck check;
  EXPECT_FALSE(check.Holds(CopycatFight())) << "nothing is known before the start";
  check.Started(Started());
  EXPECT_TRUE(check.Holds(CopycatFight()));
  EXPECT_TRUE(check.Holds(RightAttacks())) << "the attacker may be either side";

  struct Case {
    const char* forgery;
    std::function<void(json&)> forge;
  };
  const Case cases[] = {
      {"another rank", [](json& f) { f["attacker"]["kind"] = "Z15"; }},
      {"a bomb opened as a zombie", [](json& f) { f["defender"]["kind"] = "Z1"; }},
      {"another piece's place", [](json& f) { f["defender"]["piece"] = 1; }},
      {"a place beyond the army", [](json& f) { f["defender"]["piece"] = 2; }},
      {"another piece's salt", [](json& f) { f["attacker"]["salt"] = Opening(0, 1, 0)["salt"]; }},
      {"a salt that is no hex", [](json& f) { f["attacker"]["salt"] = "zz"; }},
      {"both of one side", [](json& f) { f["defender"] = Opening(0, 1, 0); }},
      {"another drawn rank", [](json& f) { f["drawnRank"] = (f["drawnRank"].get<int>() + 1) % 16; }},
      {"a draw proof of another fight", [](json& f) { f["attacker"]["draw"] = Opening(0, 0, 5)["draw"]; }},
      {"no draw proof", [](json& f) { f["defender"].erase("draw"); }},
      {"no attacker", [](json& f) { f.erase("attacker"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forgery);
    json fight = CopycatFight();
    c.forge(fight);
    EXPECT_FALSE(check.Holds(fight)) << fight.dump();
  }

  // Commitments of another match open nothing of this one.
  json other = Started();
  other["matchId"] = "fedcba9876543210fedcba9876543210";
  check.Started(other);
  EXPECT_FALSE(check.Holds(CopycatFight()));
  check.Started(json{{"matchId", MATCH}, {"armies", json::array()}});
  EXPECT_FALSE(check.Holds(RightAttacks())) << "a start without both armies keeps nothing";
}

}  // namespace
}  // namespace horde
