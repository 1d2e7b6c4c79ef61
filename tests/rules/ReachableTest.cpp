// Where a zombie may step and which zombie may be selected, on the model alone.

#include "rules/Reachable.h"

#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

// Keeps the order of the reach, so comparing the result with a list checks the order of the
// squares as well as which they are.
std::vector<std::string> Texts(const Reach& reach) {
  std::vector<std::string> texts;
  for (Square square : reach) texts.push_back(ToText(square));
  return texts;
}

TEST(ReachableTest, NeighboursInOrderAtEdgesAndCorners) {
  struct Case {
    int row, column;
    std::vector<std::string> expected;
  };
  // Previous row, next column, next row, previous column; off-board neighbours skipped.
  const Case cases[] = {
      {4, 5, {"3,5", "4,6", "5,5", "4,4"}},
      {0, 0, {"0,1", "1,0"}},
      {0, 11, {"1,11", "0,10"}},
      {8, 0, {"7,0", "8,1"}},
      {8, 11, {"7,11", "8,10"}},
      {4, 0, {"3,0", "4,1", "5,0"}},
      {4, 11, {"3,11", "5,11", "4,10"}},
      {0, 6, {"0,7", "1,6", "0,5"}},
      {8, 6, {"7,6", "8,7", "8,5"}},
  };
  for (const Case& c : cases) {
    // A fresh board holding only this zombie, so nothing but the board's edge can remove a
    // neighbour.
    Position position;
    position.Put(Square(c.row, c.column), Cell::Zombie(5, GameSide::RightSide));
    EXPECT_EQ(Texts(Reachable(position, Square(c.row, c.column))), c.expected) << c.row << "," << c.column;
  }
}

TEST(ReachableTest, OwnPiecesBlockAndTheOpponentsAreTargets) {
  // Own bomb above, own zombie to the right, opponent zombie below, own flag to the left.
  Position position = Board({"4,5 L5", "3,5 LB", "4,6 L3", "5,5 R3", "4,4 LF"});
  // Three of the four neighbours hold pieces of the zombie's own side; only 5,5 holds an opponent.
  EXPECT_EQ(Texts(Reachable(position, Square(4, 5))), (std::vector<std::string>{"5,5"}));
  position.Put(Square(5, 5), Cell::Zombie(2, GameSide::LeftSide));
  EXPECT_TRUE(Reachable(position, Square(4, 5)).Empty()) << "boxed in by its own side";
  // Opponent's bombs and flag are targets too.
  position = Board({"4,5 L5", "3,5 RB", "4,6 RF*"});
  // Bomb and flag are reached just like the empty tiles at 5,5 and 4,4, and the flag's mark
  // changes nothing.
  EXPECT_EQ(Texts(Reachable(position, Square(4, 5))), (std::vector<std::string>{"3,5", "4,6", "5,5", "4,4"}));
}

TEST(ReachableTest, OnlyZombiesMove) {
  const Position position = Board({"4,5 LB", "4,7 LF", "0,0 R9"});
  // 4,6 is an empty tile and 9,0 lies one row below the board. ParseSquare refuses 9,0, so
  // value_or hands Reachable that off-board square directly.
  for (const char* square : {"4,5", "4,7", "4,6", "9,0"})
    EXPECT_TRUE(Reachable(position, ParseSquare(square).value_or(Square(9, 0))).Empty()) << square;
}

TEST(ReachableTest, SelectionIsRefusedWithItsReason) {
  Position position = Board({"4,5 L5", "4,6 R4", "0,0 LB", "1,0 LF", "8,8 L7"}, GameSide::LeftSide);
  // A zombie boxed in by nothing but the board may be selected; one with nowhere to go too.
  position.Put(Square(7, 8), Cell::Bomb(GameSide::LeftSide));
  // On the last row the zombie at 8,8 has only three neighbours, 7,8, 8,9 and 8,7; the three bombs
  // close them all.
  position.Put(Square(8, 9), Cell::Bomb(GameSide::LeftSide));
  position.Put(Square(8, 7), Cell::Bomb(GameSide::LeftSide));
  // The flags after the side keep their defaults here. The cases below set them in order: paused,
  // computer thinking, and online without having been handed the turn.
  const Selector left{GameSide::LeftSide};
  const Selector right{GameSide::RightSide};
  struct Case {
    const char* square;
    Selector who;
    const char* refusal;
    const char* why;
  };
  // Several cases break more than one rule and so fix which reason is given. RightSide asking for
  // 4,5 is neither the owner nor on turn, and ownership is named; with both the pause and the
  // thinking computer set, the pause is named.
  const Case cases[] = {
      {"4,5", left, nullptr, "own zombie on its turn"},
      {"8,8", left, nullptr, "a zombie with nowhere to go may be selected"},
      {"4,5", right, "the zombie is the opponent's", "the other side's zombie"},
      {"4,6", left, "the zombie is the opponent's", "an opponent's zombie on the own turn"},
      {"4,6", right, "not this side's turn", "own zombie, not its turn"},
      {"0,0", left, "no zombie on that tile", "a bomb"},
      {"1,0", left, "no zombie on that tile", "a flag"},
      {"2,0", left, "no zombie on that tile", "an empty tile"},
      {"4,5", {GameSide::LeftSide, true}, "the match is paused", "the pause"},
      {"4,5", {GameSide::LeftSide, false, true}, "the computer is thinking", "the computer's move"},
      {"4,5", {GameSide::LeftSide, false, false, true}, "not this side's turn", "online, not handed the turn"},
      {"4,6", {GameSide::LeftSide, true, true}, "the match is paused", "the pause comes first"},
  };
  for (const Case& c : cases) {
    const char* refusal = SelectionRefusal(position, *ParseSquare(c.square), c.who);
    // Compares refused with not refused first, so an unexpected or absent refusal is reported; the
    // wording is compared only when both texts exist.
    EXPECT_EQ(refusal == nullptr, c.refusal == nullptr) << c.square << ": " << c.why;
    if (refusal && c.refusal) {
      EXPECT_STREQ(refusal, c.refusal) << c.square << ": " << c.why;
    }
  }
  // A square off the board gets the same answer as an empty tile.
  EXPECT_STREQ(SelectionRefusal(position, Square(-1, 5), left), "no zombie on that tile");
  // The same selection was accepted above, so the taken flag alone causes the refusal.
  position.FlagTakenBy(GameSide::LeftSide);
  EXPECT_STREQ(SelectionRefusal(position, Square(4, 5), left), "the match is over")
      << "nothing after the flag is taken";
}

TEST(ReachableTest, LegalMovesZombieByZombieInBoardOrder) {
  const Position position = Board({"0,0 L5", "0,1 LB", "4,5 R4", "4,6 L2", "8,11 R9"}, GameSide::LeftSide);
  MoveList moves;
  LegalMoves(position, moves);
  std::vector<std::string> texts;
  for (Move move : moves) texts.push_back(ToText(move));
  // The zombie at 0,0 can only go down, since its own bomb stands to its right. The one at 4,6 has
  // all four neighbours, with the R4 at 4,5 as a target.
  EXPECT_EQ(texts, (std::vector<std::string>{"0,0-1,0", "4,6-3,6", "4,6-4,7", "4,6-5,6", "4,6-4,5"}));
  LegalMoves(position, GameSide::RightSide, moves);
  // Asked for by name, RightSide gets its moves although LeftSide is to move: 4 for the zombie at
  // 4,5 and 2 for the one in the corner. The total of 6 also shows that the five moves already in
  // the list were replaced.
  EXPECT_EQ(moves.Size(), 4 + 2);
}

}  // namespace
}  // namespace horde::rules
