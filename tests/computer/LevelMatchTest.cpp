// Whole matches between levels on the model: a seed repeats a match move for move, and the
// stronger level is not beaten by the random one in a short series.

#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "rules/computer/LevelMatch.h"

namespace horde::computer::test {
namespace {

// Plays whole matches through LevelMatch::Play and checks what comes out. PlayOnce records the
// moves in a Played, which lets one test compare two runs of a seed move for move; the other test
// counts wins over ten seeds.
struct Played {
  std::vector<rules::Move> moves;
  LevelMatchResult result;
};

// Catalog and players are built anew on each call, so neither carries over to the next match.
// QuickHard has no time cap because a search cut off by the clock could differ between runs.
Played PlayOnce(Level left, Level right, std::uint64_t seed) {
  const auto catalog = GameCatalog();
  const ComputerPlayer a(left, catalog, QuickHard()), b(right, catalog, QuickHard());
  Played played;
  played.result = LevelMatch::Play(a, b, catalog, seed, 400, [&](GameSide, const Decision& decision, double, double) {
    played.moves.push_back(decision.move);
  });
  return played;
}

TEST(LevelMatch, TheSameSeedRepeatsEachLevelsMatch) {
  const std::pair<Level, Level> pairs[] = {
      {Level::Easy, Level::Easy}, {Level::Normal, Level::Easy}, {Level::Hard, Level::Normal}};
  for (const auto& [left, right] : pairs) {
    const Played first = PlayOnce(left, right, 42), second = PlayOnce(left, right, 42);
    ASSERT_FALSE(first.moves.empty());
    EXPECT_EQ(first.moves, second.moves) << LevelName(left) << " against " << LevelName(right);
    EXPECT_EQ(first.result.winner, second.result.winner);
    EXPECT_EQ(first.result.moves, second.result.moves);
  }
  EXPECT_NE(PlayOnce(Level::Normal, Level::Easy, 42).moves, PlayOnce(Level::Normal, Level::Easy, 43).moves);
}

TEST(LevelMatch, NormalBeatsEasyInAShortSeries) {
  const auto catalog = GameCatalog();
  const ComputerPlayer normal(Level::Normal, catalog), easy(Level::Easy, catalog);
  int wins = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    // Normal plays left on even seeds and right on odd ones, five matches each, so that one side's
    // advantage does not decide the count.
    const bool normalLeft = seed % 2 == 0;
    const auto result = LevelMatch::Play(normalLeft ? normal : easy, normalLeft ? easy : normal, catalog, seed);
    // Only a win for the side Normal plays counts, so at most two of the ten may end otherwise.
    wins += result.winner == (normalLeft ? GameSide::LeftSide : GameSide::RightSide);
  }
  EXPECT_GE(wins, 8);
}

}  // namespace
}  // namespace horde::computer::test
