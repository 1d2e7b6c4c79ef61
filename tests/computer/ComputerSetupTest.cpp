// The computer's armies: the planned one always passes a player's army check and varies from
// match to match; the random one keeps the Easy computer's shape.

#include <gtest/gtest.h>

#include <set>

#include "LevelFixtures.h"
#include "rules/ArmyCheck.h"
#include "rules/computer/ComputerSetup.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer::test {
namespace {

int Count(const rules::Army& army, const std::string& name) {
  int count = 0;
  for (const auto& entry : army.entries) count += entry.name == name;
  return count;
}

TEST(ComputerSetup, PlannedArmiesArePlayableAndVaried) {
  const auto catalog = GameCatalog();
  std::set<std::vector<std::string>> different;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    SeededChance chance(seed);
    const rules::Army army = ComputerSetup::Plan(catalog, chance, "RedFlag");
    const auto verdict = rules::CheckArmy(army, catalog, {GameSide::RightSide, true});
    ASSERT_TRUE(verdict.playable) << "seed " << seed << ": " << verdict.fault;
    int flagColumn = -1;
    std::vector<std::string> text;
    for (const auto& entry : army.entries) {
      if (entry.name == "RedFlag") flagColumn = entry.column;
      text.push_back(rules::ToText(entry));
    }
    EXPECT_EQ(flagColumn, ComputerSetup::BACK_COLUMN) << "seed " << seed;
    EXPECT_EQ(Count(army, "Bomb"), 6) << "seed " << seed;
    EXPECT_EQ(Count(army, "Zombie9"), 3) << "seed " << seed;
    std::sort(text.begin(), text.end());
    different.insert(text);
  }
  EXPECT_GT(different.size(), 190u);
}

TEST(ComputerSetup, RandomArmiesAreTheEasyComputersOwn) {
  const auto catalog = GameCatalog();
  for (std::uint64_t seed = 0; seed < 50; ++seed) {
    SeededChance chance(seed);
    const rules::Army army = ComputerSetup::Random(catalog, chance, "RedFlag");
    const auto verdict = rules::CheckArmy(army, catalog, {GameSide::RightSide, false});
    ASSERT_TRUE(verdict.valid) << "seed " << seed << ": " << verdict.fault;
    EXPECT_EQ(army.entries.front().column, ComputerSetup::BACK_COLUMN);
    EXPECT_EQ(Count(army, "Bomb"), 6);
    // It buys until less than 2 money is left or the area is full.
    EXPECT_TRUE(verdict.price >= 199 || army.entries.size() == 36) << "seed " << seed;
  }
}

}  // namespace
}  // namespace horde::computer::test
