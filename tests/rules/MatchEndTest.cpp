// The end of a match on the model: the flag taken, and a side left without a zombie that can
// step after a death; a true stall otherwise.

#include "rules/MatchEnd.h"

#include "rules/MoveCheck.h"
#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

// Boards written as short lists of pieces are put to four questions: can a side step, who has won
// after a move, does the position itself show a winner, and is it a stall. Moves are parsed from
// text and played with Apply; WinnerAfter then needs the resulting position, the side that moved
// and the result of the move. Legality is not tested here.
constexpr GameSide L = GameSide::LeftSide;
constexpr GameSide R = GameSide::RightSide;

TEST(MatchEndTest, CanStep) {
  struct Case {
    // Only the last but one row names the side to move. It holds only RightSide pieces with
    // LeftSide to move and still expects right to be true, so CanStep must not depend on the turn.
    Position position;
    bool left, right;
    const char* why;
  };
  const Case cases[] = {
      {Board({"0,0 L5", "0,1 LB", "1,0 LF"}), false, false, "boxed in by own pieces and the corner"},
      {Board({"0,0 L5", "0,1 LB", "1,0 R3"}), true, true, "an opponent's piece next to it is a target"},
      {Board({"4,4 LB", "4,5 LF", "8,8 RB"}), false, false, "bombs and the flag never step"},
      {Board({"0,0 L5", "0,1 LB", "1,0 LF", "8,11 L2"}), true, false, "one zombie that can step is enough"},
      {Board({"0,0 R5", "0,1 R4", "1,0 R3", "1,1 R2"}, L), false, true, "whoever is to move"},
      {Board({}), false, false, "nothing at all"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanStep(c.position, L), c.left) << c.why;
    EXPECT_EQ(CanStep(c.position, R), c.right) << c.why;
  }
}

TEST(MatchEndTest, WinnerAfterAMove) {
  struct Case {
    Position before;
    const char* move;
    // Empty means the match goes on. In the second row L4 dies on R5 and L7 at 0,0 is shut in by
    // bombs at 0,1 and 1,0, so RightSide wins; without the bombs, the third row expects no winner.
    std::optional<GameSide> winner;
    const char* why;
  };
  const Case cases[] = {
      {Board({"4,10 L3", "4,11 RF", "8,0 R2"}), "4,10-4,11", L, "the flag is taken"},
      {Board({"4,5 L4", "4,6 R5", "0,0 L7", "0,1 LB", "1,0 LB"}), "4,5-4,6", R,
       "the attacker's last zombie that could step died"},
      {Board({"4,5 L4", "4,6 R5", "0,0 L7"}), "4,5-4,6", std::nullopt, "the attacker can still step"},
      {Board({"4,5 L5", "4,6 R4", "0,11 R7", "0,10 RB", "1,11 RB"}), "4,5-4,6", L,
       "the defender's last zombie that could step died"},
      {Board({"4,5 L7", "4,6 R7"}), "4,5-4,6", R, "both sides lost their last: the attacker's side is asked first"},
      {Board({"4,5 L8", "4,6 RB", "8,8 R2"}), "4,5-4,6", R, "a zombie dies on a bomb: its side is asked"},
      {Board({"4,5 L9", "4,6 RB"}), "4,5-4,6", std::nullopt, "a bomb's loss is no death: nobody is asked"},
      {Board({"4,5 L9", "8,8 R2"}), "4,5-4,6", std::nullopt, "a walk ends nothing"},
  };
  for (const Case& c : cases) {
    const Applied applied = Apply(c.before, *ParseMove(c.move));
    EXPECT_EQ(WinnerAfter(applied.position, L, applied.result), c.winner) << c.why;
  }
  // FlagWinner needs only the position, not the move. This relies on the flag capture staying the
  // first row of the table.
  EXPECT_EQ(FlagWinner(Apply(cases[0].before, *ParseMove("4,10-4,11")).position), L);
  EXPECT_EQ(FlagWinner(cases[0].before), std::nullopt);
}

TEST(MatchEndTest, StalledOnlyWhenTheSideToMoveCannotStep) {
  // RightSide is boxed in; LeftSide can move.
  Position position = Board({"0,11 R5", "0,10 RB", "1,11 RF", "4,4 L2"}, R);
  EXPECT_TRUE(IsStalled(position));
  position.Turn(L);
  EXPECT_FALSE(IsStalled(position));
  // With RightSide to move again the board is the one that stalled above, so only the taken flag
  // can turn the answer to false.
  position.Turn(R);
  position.FlagTakenBy(L);
  EXPECT_FALSE(IsStalled(position)) << "a match won is not a stall";
}

}  // namespace
}  // namespace horde::rules
