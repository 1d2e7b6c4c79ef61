// Playing moves on the model: the position after each kind of move and the events it
// reports, in the order the match shows them.

#include "rules/Apply.h"

#include "rules/Playout.h"
#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;
using test::Describe;
using Lines = std::vector<std::string>;

constexpr GameSide L = GameSide::LeftSide;
constexpr GameSide R = GameSide::RightSide;

// Every kind of piece around the left zombies on row 4 and row 2: a walk, fights, a bomb,
// a flag, an exploder, a copycat.
Position Mixed() {
  // In a cell text the letter L or R is the side, then comes the rank, F for a flag or B for a
  // bomb; * marks a revealed piece and ^ one that has moved. R7 starts revealed, so that a fight
  // without its reveal event can be checked.
  return Board({"0,0 LF", "4,5 L5", "4,6 R4", "3,5 RB", "5,5 R9", "2,2 L9", "2,3 RB", "6,6 L11", "6,7 R10", "7,6 R6",
                "8,11 RF", "8,10 L3", "1,1 L7", "1,2 R7*", "0,6 L4", "0,7 R13"},
               L);
}

// Each row plays one move on a new Mixed board, with LeftSide to move, and checks the result, the
// events in order, both tiles, the untouched squares and the turn. Events name the rank a piece
// fights with, while the position keeps what it is: with a draw of 12 the copycat appears as L12
// in the fight but stands as L11 afterwards.
TEST(ApplyTest, EachKindOfMove) {
  struct Case {
    const char* move;
    int draw;
    MoveResult result;
    Lines events;
    const char* from;  // the cell on the mover's tile afterwards
    const char* to;    // and on the target tile
    const char* why;
  };
  const Case cases[] = {
      {"4,5-4,4", NO_DRAW, MoveResult::Walked, {"step L5 4,5-4,4"}, ".", "L5^", "a walk"},
      {"4,5-4,6",
       NO_DRAW,
       MoveResult::AttackerWins,
       {"step L5 4,5-4,6 onto R4", "reveal L5 4,5", "reveal R4 4,6", "fight L5*^ 4,6 vs R4* attacker", "death R4* 4,6"},
       ".",
       "L5*^",
       "the higher rank wins and holds the tile"},
      {"4,5-5,5",
       NO_DRAW,
       MoveResult::DefenderWins,
       {"step L5 4,5-5,5 onto R9", "reveal L5 4,5", "reveal R9 5,5", "fight L5*^ 5,5 vs R9* defender",
        "death L5*^ 5,5"},
       ".",
       "R9*",
       "the defender keeps its tile"},
      {"1,1-1,2",
       NO_DRAW,
       MoveResult::BothDie,
       {"step L7 1,1-1,2 onto R7*", "reveal L7 1,1", "fight L7*^ 1,2 vs R7* both", "death L7*^ 1,2", "death R7* 1,2"},
       ".",
       ".",
       "equal ranks: both die; a revealed piece is not revealed again"},
      {"6,6-7,6",
       NO_DRAW,
       MoveResult::BothDie,
       {"step L11 6,6-7,6 onto R6", "reveal L11 6,6", "reveal R6 7,6", "fight L11*^ 7,6 vs R11* both",
        "death L11*^ 7,6", "death R11* 7,6"},
       ".",
       ".",
       "the exploder takes its attacker's rank"},
      {"4,5-3,5",
       NO_DRAW,
       MoveResult::Exploded,
       {"step L5 4,5-3,5 onto RB", "reveal L5 4,5", "reveal RB 3,5", "bomb L5*^ 3,5 vs RB* exploded", "death L5*^ 3,5"},
       ".",
       ".",
       "a bomb kills any zombie but a sapper and goes"},
      {"2,2-2,3",
       NO_DRAW,
       MoveResult::Defused,
       {"step L9 2,2-2,3 onto RB", "reveal L9 2,2", "reveal RB 2,3", "bomb L9*^ 2,3 vs RB* defused"},
       ".",
       "L9*^",
       "a sapper defuses and takes the tile"},
      {"8,10-8,11",
       NO_DRAW,
       MoveResult::FlagTaken,
       {"step L3 8,10-8,11 onto RF", "reveal L3 8,10", "reveal RF 8,11", "flag L3*^ 8,11 vs RF* flag"},
       ".",
       "L3*^",
       "reaching the flag takes it"},
      {"6,6-6,7",
       12,
       MoveResult::AttackerWins,
       {"step L11 6,6-6,7 onto R10", "reveal L11 6,6", "reveal R10 6,7", "fight L12*^ 6,7 vs R10* attacker drawn",
        "death R10* 6,7"},
       ".",
       "L11*^",
       "a copycat fights with its draw and is 11 again when it wins"},
      {"6,6-6,7",
       3,
       MoveResult::DefenderWins,
       {"step L11 6,6-6,7 onto R10", "reveal L11 6,6", "reveal R10 6,7", "fight L3*^ 6,7 vs R10* defender drawn",
        "death L3*^ 6,7"},
       ".",
       "R10*",
       "a copycat that loses dies with its drawn rank"},
      {"0,6-0,7",
       NO_DRAW,
       MoveResult::DefenderWins,
       {"step L4 0,6-0,7 onto R13", "reveal L4 0,6", "reveal R13 0,7", "fight L4*^ 0,7 vs R13* defender",
        "death L4*^ 0,7"},
       ".",
       "R13*",
       "a lower rank loses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.move) + ": " + c.why);
    const Position before = Mixed();
    // ParseMove gives an optional that is dereferenced unchecked, so the move texts of the table
    // must be well formed.
    const Move move = *ParseMove(c.move);
    const Applied applied = Apply(before, move, c.draw);
    EXPECT_EQ(applied.result, c.result);
    EXPECT_EQ(Describe(applied.events), c.events);
    EXPECT_EQ(ToText(applied.position.At(move.from)), c.from);
    EXPECT_EQ(ToText(applied.position.At(move.to)), c.to);
    // Nothing else on the board changes.
    for (int i = 0; i < SQUARES; ++i)
      if (i != move.from.Index() && i != move.to.Index()) {
        // Skips only the two squares of the move, so a piece changed or lost anywhere else is
        // reported with its square.
        EXPECT_EQ(applied.position.At(i), before.At(i)) << ToText(Square::OfIndex(i));
      }
    // Taking the flag is the one result that does not pass the turn to RightSide.
    if (c.result == MoveResult::FlagTaken) {
      EXPECT_EQ(applied.position.FlagTakenBy(), L);
      EXPECT_EQ(applied.position.Turn(), L) << "the match is over: the turn stays";
    } else {
      EXPECT_EQ(applied.position.FlagTakenBy(), std::nullopt);
      EXPECT_EQ(applied.position.Turn(), R);
    }
  }
}

// A draw of 9 lets the copycat defuse like a sapper, but it must stand on the tile as 11, or it
// could defuse the next bomb without a draw.
TEST(ApplyTest, ACopycatOnABombIsItselfAgainAfterADrawnDefuse) {
  const Position before = Board({"4,5 L11", "4,6 RB", "0,0 RF"}, L);
  const Applied defused = Apply(before, *ParseMove("4,5-4,6"), 9);
  EXPECT_EQ(defused.result, MoveResult::Defused);
  EXPECT_EQ(Describe(defused.events).back(), "bomb L9*^ 4,6 vs RB* defused drawn");
  EXPECT_EQ(ToText(defused.position.At(Square(4, 6))), "L11*^") << "no sapper for good";
  // Leaving out the draw makes the same move explode, and the death line then names rank 11.
  const Applied exploded = Apply(before, *ParseMove("4,5-4,6"));
  EXPECT_EQ(Describe(exploded.events).back(), "death L11*^ 4,6") << "without a draw it attacks as 11";
}

// Follows one position through three moves, left, right, left, and checks the running counts
// against the board. Soldiers counts zombies and bombs but not the flag: RightSide starts with 6 +
// 2 = 8.
TEST(ApplyTest, CountsFollowTheDeadAndTheLosses) {
  const Position before = Mixed();
  EXPECT_EQ(before.Zombies(L), 6);
  EXPECT_EQ(before.Zombies(R), 6);
  EXPECT_EQ(before.Bombs(R), 2);
  EXPECT_EQ(before.Soldiers(R), 8);

  // The exploder fights as 11 here, yet the loss must be booked under 6, which the two checks on
  // RightSide's rank 6 tell apart.
  Position after = Apply(before, *ParseMove("6,6-7,6")).position;  // copycat and exploder both die
  EXPECT_EQ(after.Zombies(L, 11), 0);
  EXPECT_EQ(after.Zombies(R, 6), 0);
  EXPECT_EQ(after.Lost(L, PieceKind::Zombie, 11), 1) << "lost as what it is, not as what it fought as";
  EXPECT_EQ(after.Lost(R, PieceKind::Zombie, 6), 1);
  after = Apply(after, *ParseMove("0,7-0,6")).position;  // RightSide's 13 attacks the 4
  after = Apply(after, *ParseMove("2,2-2,3")).position;  // the sapper defuses
  EXPECT_EQ(after.Bombs(R), 1);
  EXPECT_EQ(after.Lost(R, PieceKind::Bomb), 1);
  EXPECT_EQ(after.Lost(L, PieceKind::Zombie, 4), 1);
  EXPECT_EQ(after.Lost(L, PieceKind::Zombie, 9), 0);
  // LeftSide lost its 11 and its 4, so 6 becomes 4; RightSide lost its 6 and one bomb, so 8
  // becomes 6.
  EXPECT_EQ(after.Zombies(L), 4);
  EXPECT_EQ(after.Soldiers(R), 6);
}

// Plays one game twice, with Apply returning a new position and Play changing one in place, and
// requires the same outcome from both.
TEST(ApplyTest, TheSameMovesGiveEqualPositions) {
  const char* moves[] = {"4,5-4,4", "4,6-4,5", "1,1-1,2", "5,5-5,4", "6,6-6,7"};
  Position a = Mixed(), b = Mixed();
  for (const char* text : moves) {
    const Move move = *ParseMove(text);
    // Only the last move needs a draw, as the copycat meets the R10; it fights as 7 and loses. One
    // value is passed to both calls, since different draws would make the positions differ for a
    // reason of their own.
    const int draw = NeedsDraw(a, move, DrawRule::OnZombie) ? 7 : NO_DRAW;
    a = Apply(a, move, draw).position;
    Play(b, move, draw);
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(ToText(a), ToText(b));
  // Back and forth to the same cells: the moved marks tell the positions apart.
  Position c = Mixed();
  // After four moves both pieces are home and LeftSide is to move again, so the marks on L5 and R9
  // are all that differs from the start.
  for (const char* text : {"4,5-4,4", "5,5-5,6", "4,4-4,5", "5,6-5,5"}) Play(c, *ParseMove(text));
  EXPECT_NE(c, Mixed());
  EXPECT_EQ(ToText(c.At(Square(4, 5))), "L5^");
}

// A small repeatable generator with the Range call that RandomPlayout asks of its source of
// chance. The same seed gives the same numbers on every platform, because unsigned arithmetic
// wraps in a defined way.
struct Counter {
  std::uint32_t state;
  int Range(int low, int high) {
    state = state * 1664525u + 1013904223u;
    // Scales the upper 24 bits of the state to low up to high - 1. For 0 to 10, an upper part of
    // 8388608 gives 8388608 * 10 >> 24 = 5, and the largest, 16777215, gives 9. The 64-bit product
    // cannot overflow, and high must be greater than low.
    return low +
           static_cast<int>((static_cast<std::uint64_t>(state >> 8) * static_cast<std::uint32_t>(high - low)) >> 24);
  }
};

// Plays 20 seeds twice from equal positions with separate generators, so any hidden state shared
// between playouts would show as a difference.
TEST(ApplyTest, PlayoutsOfTheSameSeedAgreeAndEndAsTheRulesSay) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Position start = Mixed();
    Position a = start, b = start;
    Counter first{seed}, second{seed};
    const PlayoutResult one = RandomPlayout(a, first);
    const PlayoutResult two = RandomPlayout(b, second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(one.moves, two.moves);
    EXPECT_EQ(one.winner, two.winner);
    // A playout ends in one of three ways: stalled, won, or cut off at MAX_PLAYOUT_MOVES. With no
    // winner and no stall, only the cap is left.
    if (one.stalled) {
      EXPECT_TRUE(IsStalled(a)) << seed;
    } else if (!one.winner) {
      EXPECT_EQ(one.moves, MAX_PLAYOUT_MOVES) << seed;
    }
  }
}

}  // namespace
}  // namespace horde::rules
