// The check of a received move, and when a copycat's attack carries a drawn rank.

#include "rules/MoveCheck.h"

#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

// One crowded sample board serves both tests, so a case is just a move, with a drawn rank where it
// matters. CheckMove answers with a reason or null, NeedsDraw says whether an attack must carry a
// draw, and IsLegal gives a plain yes or no. The draw rule passed to them decides which attacks of
// the copycat, rank 11, count.
constexpr GameSide L = GameSide::LeftSide;

// The cases depend on these tiles. L11 at 6,6 has a different neighbour on each side: a zombie at
// 6,7, a bomb at 7,6, the flag at 5,6 and its own L2 at 6,5. L5 at 4,5 has its own piece, an
// opponent and two empty tiles.
Position Sample() {
  return Board({"4,5 L5", "4,6 R4", "3,5 L3", "0,0 LB", "6,6 L11", "6,7 R10", "7,6 RB", "5,6 RF", "6,5 L2", "8,8 R2"},
               L);
}

TEST(MoveCheckTest, ReasonsForRefusal) {
  struct Case {
    const char* move;
    int draw;
    const char* reason;  // null: legal
  };
  // Where two reasons could apply, the row fixes which is given: 6,6-6,5 carries a needless draw
  // of 3 but is refused for the tile, so reach comes before the draw.
  const Case cases[] = {
      {"4,5-4,6", NO_DRAW, nullptr},
      {"4,5-4,4", NO_DRAW, nullptr},
      {"4,5-5,5", NO_DRAW, nullptr},
      {"6,6-6,7", 4, nullptr},
      {"6,6-5,6", NO_DRAW, nullptr},
      {"4,5-3,5", NO_DRAW, "the tile cannot be reached"},
      {"4,5-4,7", NO_DRAW, "the tile cannot be reached"},
      {"4,5-5,6", NO_DRAW, "the tile cannot be reached"},
      {"4,5-4,5", NO_DRAW, "the tile cannot be reached"},
      {"2,2-2,3", NO_DRAW, "no zombie on that tile"},
      {"0,0-0,1", NO_DRAW, "no zombie on that tile"},
      {"4,6-4,7", NO_DRAW, "not this side's turn"},
      {"4,5-4,6", 3, "a drawn rank goes only with a copycat's attack"},
      {"6,6-6,5", 3, "the tile cannot be reached"},
      {"6,6-6,7", NO_DRAW, "a copycat's attack needs a drawn rank"},
      {"6,6-6,7", 16, "a drawn rank is 0 to 15"},
      {"6,6-6,7", -2, "a drawn rank is 0 to 15"},
  };
  const Position position = Sample();
  for (const Case& c : cases) {
    const char* reason = CheckMove(position, *ParseMove(c.move), c.draw, DrawRule::OnZombie);
    EXPECT_STREQ(reason ? reason : "legal", c.reason ? c.reason : "legal") << c.move << " draw " << c.draw;
  }
  // Built from squares because the text parser refuses a square such as 9,5.
  EXPECT_STREQ(CheckMove(position, Move{Square(4, 5), Square(9, 5)}, NO_DRAW, DrawRule::OnZombie),
               "the tile is off the board");
  EXPECT_STREQ(CheckMove(position, Move{Square(-1, 0), Square(0, 0)}, NO_DRAW, DrawRule::OnZombie),
               "the tile is off the board");
  // The table accepts 4,5-4,4 on this board, so the taken flag alone causes the refusal.
  Position over = position;
  over.FlagTakenBy(L);
  EXPECT_STREQ(CheckMove(over, *ParseMove("4,5-4,4"), NO_DRAW, DrawRule::OnZombie), "the match is over");
}

TEST(MoveCheckTest, WhichAttacksOfACopycatDraw) {
  struct Case {
    const char* move;
    bool onZombie, onAnyAttack;
    const char* why;
  };
  const Case cases[] = {
      {"6,6-6,7", true, true, "a copycat attacking a zombie"},
      {"6,6-7,6", false, true, "on a bomb only online: a drawn 9 defuses"},
      {"6,6-5,6", false, true, "on the flag only online"},
      {"6,6-6,5", false, false, "never onto its own piece"},
      {"4,5-4,6", false, false, "not a copycat"},
  };
  Position position = Sample();
  // Removing L2 turns 6,6-6,5 from a blocked step into a walk onto an empty tile.
  position.Clear(Square(6, 5));
  const Position walk = position;
  for (const Case& c : cases) {
    // A fresh sample is needed here, since the row for 6,6-6,5 expects L2 still on its tile.
    EXPECT_EQ(NeedsDraw(Sample(), *ParseMove(c.move), DrawRule::OnZombie), c.onZombie) << c.why;
    EXPECT_EQ(NeedsDraw(Sample(), *ParseMove(c.move), DrawRule::OnAnyAttack), c.onAnyAttack) << c.why;
  }
  EXPECT_FALSE(NeedsDraw(walk, *ParseMove("6,6-6,5"), DrawRule::OnAnyAttack)) << "a copycat's walk draws nothing";
  // The same move and draw of 9 pass or fail by the rule alone: under OnZombie an attack on a bomb
  // must not carry a draw.
  EXPECT_TRUE(IsLegal(Sample(), *ParseMove("6,6-7,6"), 9, DrawRule::OnAnyAttack));
  EXPECT_FALSE(IsLegal(Sample(), *ParseMove("6,6-7,6"), 9, DrawRule::OnZombie));
}

}  // namespace
}  // namespace horde::rules
