#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "platform/services/Clock.h"
#include "platform/services/Random.h"

namespace horde {
namespace {

std::vector<int> Draws(std::uint32_t seed, int count, int min, int max) {
  Random::InitState(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(Random::Range(min, max));
  return draws;
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
  EXPECT_EQ(Draws(123, 200, 0, 12), Draws(123, 200, 0, 12));
  EXPECT_NE(Draws(123, 200, 0, 12), Draws(124, 200, 0, 12));
}

// Both devices of an online match must draw alike on any build and library: these are the
// first draws of seed 42, fixed once. A change here breaks play between old and new builds.
TEST(RandomTest, DrawsOfASeedAreFixed) {
  EXPECT_EQ(Draws(42, 8, 0, 100), (std::vector<int>{42, 67, 76, 14, 26, 35, 20, 24}));
}

TEST(RandomTest, UpperBoundIsNeverReached) {
  Random::InitState(7);
  struct Bounds {
    int min, max;
  };
  for (Bounds b : {Bounds{0, 1}, Bounds{0, 2}, Bounds{-3, 3}, Bounds{8, 12}, Bounds{INT_MIN, INT_MAX}}) {
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
      const int draw = Random::Range(b.min, b.max);
      ASSERT_GE(draw, b.min);
      ASSERT_LT(draw, b.max);
      sawMin |= draw == b.min;
    }
    if (b.max - static_cast<long long>(b.min) <= 12) {
      EXPECT_TRUE(sawMin) << b.min << ".." << b.max;
    }
  }
}

TEST(RandomTest, EmptyRangeGivesItsMinimumWithoutADraw) {
  Random::InitState(1);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  EXPECT_EQ(Random::DrawCount(), 0u);
  Random::Range(0, 3);
  EXPECT_EQ(Random::DrawCount(), 1u);
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
  Random::InitState(2024);
  constexpr int BUCKETS = 12, DRAWS = 120000;
  std::array<int, BUCKETS> counts{};
  for (int i = 0; i < DRAWS; ++i) ++counts[Random::Range(0, BUCKETS)];
  // Expected 10000 each; a standard deviation is about 96, so 600 is over six of them.
  for (int count : counts) EXPECT_NEAR(count, DRAWS / BUCKETS, 600);
}

TEST(ClockTest, TicksCountFromYearOne) {
  EXPECT_EQ(Clock::TicksFromUnixNanoseconds(0), 621355968000000000);
  EXPECT_EQ(Clock::TicksFromUnixNanoseconds(1'000'000'000), 621355968000000000 + 10'000'000);
  EXPECT_GT(Clock::UtcTicks(), Clock::TicksFromUnixNanoseconds(1'700'000'000'000'000'000));
}

TEST(ClockTest, MillisecondIsAPartOfASecond) {
  for (int i = 0; i < 100; ++i) {
    const int millisecond = Clock::Millisecond();
    EXPECT_GE(millisecond, 0);
    EXPECT_LE(millisecond, 999);
  }
}

}  // namespace
}  // namespace horde
