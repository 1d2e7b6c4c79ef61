// One match on the model: every move goes through Play and is recorded with its draw, and any
// number of moves can be taken back to exactly the position they were played on.

#include "rules/Match.h"

#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

constexpr GameSide L = GameSide::LeftSide;
constexpr GameSide R = GameSide::RightSide;

Move M(const char* text) { return *ParseMove(text); }

// LeftSide's 5 walks, RightSide's copycat attacks it with a drawn 3 and loses, LeftSide's 5
// walks onto the flag's neighbour and takes it.
Position Start() { return Board({"4,5 L5", "4,7 R11", "0,11 RF", "8,0 LF", "8,11 R2"}); }

TEST(MatchTest, PlayRecordsEachMoveWithItsDrawAndPassesTheTurn) {
  Match match(Start());
  const Applied walk = match.Play(M("4,5-4,6"));
  EXPECT_EQ(walk.result, MoveResult::Walked);
  EXPECT_EQ(match.Turn(), R);
  const Applied fight = match.Play(M("4,7-4,6"), 3);
  EXPECT_EQ(fight.result, MoveResult::DefenderWins);
  EXPECT_EQ(match.Current(), fight.position);
  EXPECT_EQ(match.Turn(), L);
  const std::vector<RecordedMove> record{{M("4,5-4,6"), NO_DRAW}, {M("4,7-4,6"), 3}};
  EXPECT_EQ(match.Record(), record);
  EXPECT_EQ(match.Start(), Start());
}

TEST(MatchTest, TakingEveryMoveBackRestoresEachPositionExactly) {
  Match match(Start());
  std::vector<Position> seen{match.Current()};
  for (const char* move : {"4,5-4,6", "8,11-7,11", "4,6-3,6", "7,11-6,11", "3,6-2,6"}) {
    match.Play(M(move));
    seen.push_back(match.Current());
  }
  for (std::size_t i = seen.size() - 1; i > 0; --i) {
    ASSERT_TRUE(match.TakeBack());
    EXPECT_EQ(match.Current(), seen[i - 1]) << "after taking back move " << i;
    EXPECT_EQ(match.Record().size(), i - 1);
  }
  EXPECT_FALSE(match.TakeBack()) << "nothing left to take back";
  EXPECT_EQ(match.Current(), Start());
}

TEST(MatchTest, TheFirstDecisionHoldsAndADecidedMatchTakesNothingBack) {
  Match match(Board({"4,10 L3", "4,11 RF", "8,0 R2"}));
  EXPECT_FALSE(match.IsDecided());
  EXPECT_EQ(match.Play(M("4,10-4,11")).result, MoveResult::FlagTaken);
  match.Finish(L, "flag");
  match.Finish(R, "no movable zombie");
  ASSERT_TRUE(match.End());
  EXPECT_EQ(match.End()->winner, L);
  EXPECT_EQ(match.End()->how, "flag");
  EXPECT_FALSE(match.TakeBack());
  EXPECT_EQ(match.Record().size(), 1u);
}

TEST(MatchTest, HandingTheTurnOverIsTakenBackWithTheNextMove) {
  Match match(Start());
  match.Turn(R);
  match.Play(M("8,11-7,11"));
  ASSERT_TRUE(match.TakeBack());
  EXPECT_EQ(match.Turn(), R) << "the turn as the move found it";
}

}  // namespace
}  // namespace horde::rules
