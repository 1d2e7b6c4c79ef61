// The belief samples only armies that agree with what the viewer has seen and with the
// opponent's limits: moved pieces are zombies, one flag among the unmoved pieces (on the back
// column for the Easy computer), the bombs and sappers within the limits, within the budget.

#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "rules/computer/Belief.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer::test {
namespace {

TEST(Belief, SamplesKeepEveryLimitTheViewerKnows) {
  const auto catalog = GameCatalog();
  const PieceValues values(catalog);
  // The viewer is RightSide; LeftSide has 14 concealed pieces, four of them moved, a revealed
  // sapper and a revealed 15 (16 money seen) and has lost a bomb.
  std::vector<Placed> pieces = {{4, 11, "RF"}, {4, 6, "R10^"}, {0, 2, "L9*^"}, {8, 3, "L15*^"}};
  for (int row = 0; row < 9; ++row) pieces.push_back({row, 0, "L3"});
  pieces.push_back({0, 1, "L2"});
  for (int row = 1; row < 5; ++row) pieces.push_back({row, 3, "L7^"});
  const rules::Position board = Board(pieces);

  struct Case {
    ArmyLimits limits;
    int bombsMin, bombsMax;
  };
  for (const Case& c : {Case{ArmyLimits::OfPlayer(), 0, 6}, Case{ArmyLimits::OfEasyComputer(), 6, 6}}) {
    const PlayerView view(board, GameSide::RightSide, c.limits);
    const Belief belief(view, values);
    SeededChance random(9);
    for (int s = 0; s < 200; ++s) {
      const rules::Position sample = belief.SamplePosition(random);
      int flags = 0, bombs = 0, sappers = 1, price = 6 + 16;
      for (int i = 0; i < rules::SQUARES; ++i) {
        const rules::Cell seen = board.At(i), cell = sample.At(i);
        ASSERT_EQ(seen.IsEmpty(), cell.IsEmpty());
        if (seen.IsEmpty()) continue;
        ASSERT_EQ(seen.Side(), cell.Side());
        ASSERT_EQ(seen.HasMoved(), cell.HasMoved());
        if (!view.IsUnknown(i)) {
          ASSERT_EQ(seen, cell) << "what the viewer sees stays as it is";
          continue;
        }
        if (seen.HasMoved()) {
          ASSERT_TRUE(cell.IsZombie()) << "a piece that moved is a zombie";
        }
        if (cell.Kind() == rules::PieceKind::Flag) {
          ++flags;
          if (c.limits.flagOnBackColumn) {
            EXPECT_EQ(rules::Square::OfIndex(i).column, 0);
          }
        }
        bombs += cell.Kind() == rules::PieceKind::Bomb;
        sappers += cell.IsZombie() && cell.Rank() == 9;
        price += cell.Kind() == rules::PieceKind::Bomb ? 5 : cell.IsZombie() ? values.ZombiePrice(cell.Rank()) : 0;
      }
      EXPECT_EQ(flags, 1);
      EXPECT_GE(bombs, c.bombsMin);
      EXPECT_LE(bombs, c.bombsMax);
      if (c.limits.maxSappers >= 0) {
        EXPECT_LE(sappers, c.limits.maxSappers);
      }
      EXPECT_LE(price, c.limits.budget);
    }
  }
}

TEST(Belief, TheFlagIsCertainOnlyWhenOneUnmovedPieceIsLeft) {
  const auto catalog = GameCatalog();
  const PieceValues values(catalog);
  const rules::Position two = Board({{4, 11, "RF"}, {2, 0, "LF"}, {6, 0, "LB"}, {3, 1, "L8^"}});
  const rules::Position one = Board({{4, 11, "RF"}, {2, 0, "LF"}, {3, 1, "L8^"}});
  const PlayerView twoView(two, GameSide::RightSide, ArmyLimits::OfPlayer());
  const PlayerView oneView(one, GameSide::RightSide, ArmyLimits::OfPlayer());
  EXPECT_FALSE(Belief(twoView, values).IsCertainFlag(rules::Square(2, 0).Index()));
  EXPECT_TRUE(Belief(oneView, values).IsCertainFlag(rules::Square(2, 0).Index()));
  EXPECT_FALSE(Belief(oneView, values).IsCertainFlag(rules::Square(3, 1).Index()));
}

}  // namespace
}  // namespace horde::computer::test
