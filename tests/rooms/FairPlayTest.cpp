// The sums of a fair match on their own: a commitment binds every one of its inputs, salts
// and draws follow from the seed alone, the drawn rank spreads over all sixteen ranks, and
// the piece texts read back.
#include <gtest/gtest.h>

#include <set>

#include "rooms/protocol/FairPlay.h"

namespace horde::rooms::test {
namespace {

// Runs the FairPlay functions directly, with no service or sockets. Filled repeats one byte to
// make seeds and salts that are easy to tell apart, so most results are the same on every run;
// NewSeed appears only where a random value is wanted. The tests follow the chain of a match: a
// seed gives the salts behind the commitments and a draw seed, the draw seed gives one proof per
// fight, and the two sides' proofs give the rank.
FairPlay::Bytes Filled(unsigned char value) {
  FairPlay::Bytes bytes{};
  bytes.fill(value);
  return bytes;
}

TEST(FairPlay, ACommitmentChangesWithEachOfItsInputs) {
  const std::string match(32, 'a');
  const auto salt = Filled(7);
  const auto base = FairPlay::Commitment(match, 0, 3, FairPlay::ZOMBIE, 7, salt);
  // The untouched inputs must open the commitment; otherwise the inequalities below could hold for
  // a function that never matches anything.
  EXPECT_TRUE(FairPlay::Opens(match, 0, 3, FairPlay::ZOMBIE, 7, salt, base));
  const FairPlay::Bytes others[] = {
      FairPlay::Commitment(std::string(32, 'b'), 0, 3, FairPlay::ZOMBIE, 7, salt),  // another match
      FairPlay::Commitment(match, 1, 3, FairPlay::ZOMBIE, 7, salt),                  // the other side
      FairPlay::Commitment(match, 0, 4, FairPlay::ZOMBIE, 7, salt),                  // another piece
      FairPlay::Commitment(match, 0, 3, FairPlay::BOMB, 0, salt),                    // another kind
      FairPlay::Commitment(match, 0, 3, FairPlay::ZOMBIE, 8, salt),                  // another rank
      FairPlay::Commitment(match, 0, 3, FairPlay::ZOMBIE, 7, Filled(8)),             // another salt
  };
  for (const auto& other : others) EXPECT_FALSE(FairPlay::Equal(base, other));
}

TEST(FairPlay, SaltsAndDrawsComeFromTheSeedAndDifferPerPieceSideAndFight) {
  const std::string match(32, 'c');
  const auto seed = Filled(1);
  // Two equal calls must agree, since a player works out the salt again when it opens a piece.
  EXPECT_EQ(FairPlay::Salt(seed, match, 0, 5), FairPlay::Salt(seed, match, 0, 5));
  EXPECT_NE(FairPlay::Salt(seed, match, 0, 5), FairPlay::Salt(seed, match, 0, 6));
  EXPECT_NE(FairPlay::Salt(seed, match, 0, 5), FairPlay::Salt(seed, match, 1, 5));
  EXPECT_NE(FairPlay::Salt(seed, match, 0, 5), FairPlay::Salt(Filled(2), match, 0, 5));
  const auto draws = FairPlay::DrawSeed(seed, match, 0);
  // Piece 0's salt becomes known when that piece is opened. If it equalled the draw seed, the
  // opponent could work out the proofs of later fights.
  EXPECT_NE(draws, FairPlay::Salt(seed, match, 0, 0));
  EXPECT_NE(FairPlay::DrawProof(draws, match, 0), FairPlay::DrawProof(draws, match, 1));
  EXPECT_NE(FairPlay::NewSeed(), FairPlay::NewSeed());
}

TEST(FairPlay, TheDrawnRankTakesEveryRankAndNeedsBothProofs) {
  std::set<int> ranks;
  const auto left = FairPlay::DrawSeed(Filled(3), std::string(32, 'd'), 0);
  const auto right = FairPlay::DrawSeed(Filled(4), std::string(32, 'd'), 1);
  // With 16 ranks, 200 fights give each about 12 hits, so a missing rank would point to a skewed
  // draw. The seeds are fixed, so the outcome does not vary between runs.
  for (int fight = 0; fight < 200; ++fight) {
    const int rank = FairPlay::DrawnRank(FairPlay::DrawProof(left, "m", fight), FairPlay::DrawProof(right, "m", fight));
    ASSERT_GE(rank, 0);
    ASSERT_LT(rank, 16);
    ranks.insert(rank);
  }
  EXPECT_EQ(ranks.size(), 16u);
  // Neither side alone fixes the rank: another opponent's seed moves nearly every draw.
  const auto otherRight = FairPlay::DrawSeed(Filled(5), std::string(32, 'd'), 1);
  int moved = 0;
  for (int fight = 0; fight < 200; ++fight) {
    const auto own = FairPlay::DrawProof(left, "m", fight);
    // The comparison adds 1 for each fight whose rank changes when only the right side's proof is
    // replaced.
    moved += FairPlay::DrawnRank(own, FairPlay::DrawProof(right, "m", fight)) !=
             FairPlay::DrawnRank(own, FairPlay::DrawProof(otherRight, "m", fight));
  }
  // Independent draws still agree about once in 16, so roughly 187 of 200 should move; 150 leaves
  // ample room.
  EXPECT_GT(moved, 150);
}

TEST(FairPlay, PieceTextsAndHexReadBackAndRefuseTheRest) {
  struct Case {
    const char* text;
    bool good;
    int kind, rank;
  };
  // Z15 and Z16 sit on either side of the highest rank. Z07 is refused so that a piece has just
  // one spelling.
  const Case cases[] = {{"Z7", true, FairPlay::ZOMBIE, 7}, {"Z15", true, FairPlay::ZOMBIE, 15},
                        {"Z0", true, FairPlay::ZOMBIE, 0}, {"B", true, FairPlay::BOMB, 0},
                        {"F", true, FairPlay::FLAG, 0},    {"Z16", false, 0, 0},
                        {"Z07", false, 0, 0},              {"Z", false, 0, 0},
                        {"z7", false, 0, 0},               {"B1", false, 0, 0},
                        {"Z-1", false, 0, 0},              {"", false, 0, 0}};
  for (const Case& c : cases) {
    int kind = -1, rank = -1;
    EXPECT_EQ(FairPlay::ParsePieceText(c.text, kind, rank), c.good) << c.text;
    // Refused rows hold only filler for kind and rank, so there is nothing more to compare.
    if (!c.good) continue;
    EXPECT_EQ(kind, c.kind) << c.text;
    EXPECT_EQ(rank, c.rank) << c.text;
    EXPECT_EQ(FairPlay::PieceText(kind, rank), c.text);
  }
  const auto bytes = FairPlay::NewSeed();
  EXPECT_EQ(FairPlay::FromHex(FairPlay::Hex(bytes)), bytes);
  // Each bad text has a single flaw: 63 digits is one short of the 64 that 32 bytes need, and g is
  // no hex digit.
  EXPECT_FALSE(FairPlay::FromHex(std::string(63, 'a')));
  EXPECT_FALSE(FairPlay::FromHex(std::string(64, 'g')));
}

}  // namespace
}  // namespace horde::rooms::test
