// Hard shares its playouts out to worker threads, yet a seed and a budget must give the same
// move at any thread count: a player's match, a replay and a tournament repeat on a machine
// with more or fewer cores.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "LevelFixtures.h"
#include "rules/computer/HardLevel.h"
#include "rules/computer/LevelMatch.h"
#include "rules/computer/PlayoutPool.h"

namespace horde::computer::test {
namespace {

// Every decision of a whole match between two Hards, as the search made it.
struct Record {
  std::vector<rules::Move> moves;
  std::vector<int> playouts;
  LevelMatchResult result;
};

Record PlayWithThreads(int threads) {
  const auto catalog = GameCatalog();
  HardSettings settings = QuickHard();
  settings.threads = threads;
  const ComputerPlayer left(Level::Hard, catalog, settings), right(Level::Hard, catalog, settings);
  Record record;
  record.result =
      LevelMatch::Play(left, right, catalog, 7, 400, [&](GameSide, const Decision& decision, double, double) {
        record.moves.push_back(decision.move);
        record.playouts.push_back(decision.playouts);
      });
  return record;
}

TEST(HardThreads, OneTwoAndEightThreadsPlayTheSameMatch) {
  const Record one = PlayWithThreads(1);
  ASSERT_GT(one.moves.size(), 20u) << "the match must run long enough to mean something";
  for (int threads : {2, 8}) {
    const Record other = PlayWithThreads(threads);
    ASSERT_EQ(other.moves.size(), one.moves.size()) << threads << " threads";
    for (std::size_t i = 0; i < one.moves.size(); ++i) {
      EXPECT_EQ(other.moves[i], one.moves[i]) << "decision " << i << " at " << threads << " threads";
      EXPECT_EQ(other.playouts[i], one.playouts[i]) << "decision " << i << " at " << threads << " threads";
    }
    EXPECT_EQ(other.result.winner, one.result.winner) << threads << " threads";
    EXPECT_EQ(other.result.moves, one.result.moves) << threads << " threads";
  }
}

TEST(HardThreads, ABudgetSpentOnManyThreadsIsSpentWhole) {
  // A search with a time cap far away spends its whole budget whichever thread ran what.
  const auto catalog = GameCatalog();
  const PieceValues values(catalog);
  const rules::Position board = RevealedSkirmish();
  const PlayerView view(board, GameSide::RightSide, ArmyLimits::OfPlayer());
  HardSettings settings = QuickHard();
  settings.timeCapMs = 60'000;
  const Decision alone = HardLevel::Search(view, values, 42, settings);
  settings.threads = 8;
  const Decision shared = HardLevel::Search(view, values, 42, settings);
  EXPECT_FALSE(shared.cutByTime);
  EXPECT_EQ(shared.move, alone.move);
  EXPECT_EQ(shared.playouts, alone.playouts);
  EXPECT_GT(alone.playouts, settings.playouts / 2);
}

TEST(PlayoutPool, EveryPieceOfEveryJobRunsExactlyOnce) {
  const struct {
    const char* why;
    int threads;
    int count;
  } cases[] = {
      {"no pieces at all: Run returns at once", 4, 0},
      {"fewer pieces than threads: the idle workers must not run one twice", 8, 3},
      {"many pieces shared out", 4, 1000},
      {"one thread runs them all itself", 1, 50},
  };
  for (const auto& c : cases) {
    PlayoutPool pool(c.threads);
    EXPECT_EQ(pool.Threads(), c.threads) << c.why;
    // Several jobs one after another on the same workers: a late worker of one job must not
    // take a piece of the next.
    for (int job = 0; job < 20; ++job) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.count));
      pool.Run(c.count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
      for (int i = 0; i < c.count; ++i)
        ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << c.why << ", piece " << i;
    }
  }
}

TEST(HardSettings, TheDefaultBudgetGrowsWithTheThreads) {
  EXPECT_EQ(HardSettings::DefaultPlayouts(1), HardSettings::DEFAULT_PLAYOUTS);
  EXPECT_EQ(HardSettings::DefaultPlayouts(0), HardSettings::DEFAULT_PLAYOUTS) << "no threads counts as one";
  for (int threads = 2; threads <= HardSettings::MAX_THREADS; ++threads)
    EXPECT_GT(HardSettings::DefaultPlayouts(threads), HardSettings::DefaultPlayouts(threads - 1)) << threads;
}

}  // namespace
}  // namespace horde::computer::test
