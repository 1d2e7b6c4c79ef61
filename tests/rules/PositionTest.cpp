// The position's text form, its parser and its counts.

#include "rules/Position.h"

#include <type_traits>

#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

constexpr GameSide L = GameSide::LeftSide;
constexpr GameSide R = GameSide::RightSide;

TEST(PositionTest, IsSmallAndFlat) {
  static_assert(std::is_trivially_copyable_v<Position>);
  static_assert(sizeof(Cell) == 2);
  // Nine rows of twelve two-byte cells would come to 216 bytes, which leaves 104 for everything
  // else.
  EXPECT_LE(sizeof(Position), 320u);
}

TEST(PositionTest, TextFormReadsBack) {
  // The cells mix ranks of one and two digits with each mark alone and both together, so the round
  // trip covers each form a token can take.
  Position position = Board({"0,0 LF", "4,5 L11*^", "4,6 R4*", "8,11 RB", "3,3 L0", "7,7 R15^"}, R);
  position.CountLoss(Cell::Zombie(7, L));
  position.CountLoss(Cell::Zombie(7, L));
  position.CountLoss(Cell::Bomb(R));
  const std::string text = ToText(position);
  // The inner find gives the first line break and the outer one the second, so this compares
  // exactly the first two lines. A rank lost twice is written twice.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "RightSide to move\nlost L7 L7 RB\n");
  // Each cell is padded to six characters except the last, which ends the row without trailing
  // spaces.
  EXPECT_NE(text.find("\nLF    .     .     .     .     .     .     .     .     .     .     .\n"), std::string::npos)
      << text;
  std::string error;
  const auto back = ParsePosition(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, position);
  EXPECT_EQ(ToText(*back), text);

  // The taken flag has its own line in the text; without it the winner would be lost on reading
  // back.
  position.FlagTakenBy(L);
  const auto taken = ParsePosition(ToText(position));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->FlagTakenBy(), L);
  EXPECT_EQ(*taken, position);
}

TEST(PositionTest, CountsFollowTheCells) {
  // Goes through the text so that the counts checked are the ones the parser built up.
  const auto position = ParsePosition(ToText(Board({"0,0 LF", "1,0 L9", "2,0 L9", "3,0 LB", "5,5 R9*"})));
  ASSERT_TRUE(position);
  EXPECT_EQ(position->Zombies(L, 9), 2);
  EXPECT_EQ(position->Zombies(L), 2);
  EXPECT_EQ(position->Bombs(L), 1);
  EXPECT_EQ(position->Flags(L), 1);
  // Two zombies and the bomb make 3; the flag is not counted as a soldier.
  EXPECT_EQ(position->Soldiers(L), 3);
  EXPECT_EQ(position->Zombies(R, 9), 1);
  EXPECT_EQ(position->Flags(R), 0);
  Position changed = *position;
  changed.Put(Square(1, 0), Cell::Bomb(R));  // a replaced piece leaves the counts
  EXPECT_EQ(changed.Zombies(L, 9), 1);
  EXPECT_EQ(changed.Bombs(R), 1);
  changed.Clear(Square(1, 0));
  EXPECT_EQ(changed.Bombs(R), 0);
}

TEST(PositionTest, MirroredExchangesTheHalvesAndTheSides) {
  Position position = Board({"4,2 L5*^", "4,9 R7", "0,0 LF", "8,11 RB"}, R);
  position.CountLoss(Cell::Zombie(3, L));
  const Position mirrored = Mirrored(position);
  // Column c becomes 11 - c, so 2 becomes 9, while the row and the marks stay and the side
  // changes.
  EXPECT_EQ(ToText(mirrored.At(Square(4, 9))), "R5*^");
  EXPECT_EQ(ToText(mirrored.At(Square(4, 2))), "L7");
  EXPECT_EQ(ToText(mirrored.At(Square(0, 11))), "RF");
  EXPECT_EQ(ToText(mirrored.At(Square(8, 0))), "LB");
  EXPECT_EQ(ToText(mirrored.At(Square(4, 3))), ".");
  // The side to move is not exchanged, unlike the owners of the pieces and of the losses.
  EXPECT_EQ(mirrored.Turn(), R);
  EXPECT_EQ(mirrored.Lost(R, PieceKind::Zombie, 3), 1);
  EXPECT_EQ(mirrored.Flags(R), 1);
  EXPECT_EQ(Mirrored(mirrored), position);
}

TEST(PositionTest, BadTextSaysWhere) {
  // The empty board is the valid text that the broken cases are made from. Cutting it after its
  // second-last line break drops the last row, which leaves 8 of 9.
  const std::string good = ToText(Board({}));
  struct Case {
    std::string text;
    std::string error;
  };
  std::string wideRow = good;
  // The first dot is the cell at row 0, column 0; turning it into two dots gives that row 13
  // cells.
  wideRow.replace(wideRow.find('.'), 1, ". .");
  std::string badCell = good;
  // Ranks end at 15, so L16 has the shape of a zombie but is out of range.
  badCell.replace(badCell.find('.'), 1, "L16");
  const Case cases[] = {
      {"", "line 1: expected \"LeftSide to move\" or \"RightSide to move\""},
      {"Left to move\n", "line 1: expected \"LeftSide to move\" or \"RightSide to move\""},
      {"LeftSide to move\nflag taken by nobody\n",
       "line 2: expected \"flag taken by LeftSide\" or \"flag taken by RightSide\""},
      {good.substr(0, good.rfind('\n', good.size() - 2) + 1), "expected 9 rows of the board, found 8"},
      {wideRow, "row 0: expected 12 cells, found 13"},
      {badCell, "row 0, column 0: \"L16\" is not a cell"},
      {"LeftSide to move\nlost L7*\n", "line 2: \"L7*\" is not a lost piece"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePosition(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(PositionTest, CellsAndSquaresAsText) {
  for (const char* token : {".", "L0", "R15", "LB", "RF", "L11*", "R3^", "L9*^"}) {
    const auto cell = ParseCell(token);
    ASSERT_TRUE(cell) << token;
    EXPECT_EQ(ToText(*cell), token);
  }
  // L5^* is refused because the marks have a fixed order, * before ^, which leaves each cell a
  // single spelling. L* has a mark but no piece to carry it.
  for (const char* bad : {"", "X5", "L", "L16", "L*", "LZ", "L5^*", "5"}) EXPECT_FALSE(ParseCell(bad)) << bad;
  EXPECT_EQ(ParseSquare("8,11"), Square(8, 11));
  // Rows run from 0 to 8 and columns from 0 to 11, so these two are each one past the edge. The
  // next shows that no space is allowed after the comma.
  EXPECT_FALSE(ParseSquare("9,0"));
  EXPECT_FALSE(ParseSquare("0,12"));
  EXPECT_FALSE(ParseSquare("0, 1"));
  EXPECT_EQ(ToText(*ParseMove("4,5-4,6")), "4,5-4,6");
  EXPECT_FALSE(ParseMove("4,5"));
}

TEST(PositionTest, DistanceCountsStepsAlongRowsAndColumns) {
  struct Case {
    Square a, b;
    int steps;
  };
  for (const Case& c : {Case{{4, 5}, {4, 5}, 0}, Case{{4, 5}, {4, 6}, 1}, Case{{4, 5}, {3, 5}, 1},
                        Case{{4, 5}, {5, 6}, 2}, Case{{0, 0}, {8, 11}, 19}, Case{{8, 0}, {0, 11}, 19}}) {
    EXPECT_EQ(Distance(c.a, c.b), c.steps) << ToText(c.a) << " " << ToText(c.b);
    EXPECT_EQ(Distance(c.b, c.a), c.steps);
    // The overload on board indices must agree with the one on squares; 0,0 to 8,11 is 8 + 11 = 19
    // in both.
    EXPECT_EQ(Distance(c.a.Index(), c.b.Index()), c.steps);
  }
}

}  // namespace
}  // namespace horde::rules
