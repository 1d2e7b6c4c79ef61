// The computer's armies: the planned one always passes a player's army check and varies from
// match to match; the random one keeps the Easy computer's shape.

#include <gtest/gtest.h>

#include <map>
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

TEST(ComputerSetup, HardDrawsEachOfItsPlansEitherWayUpOnTheComputersColumns) {
  const auto catalog = GameCatalog();
  // Two small plans in an army file's form: column 0 the back.
  const std::vector<rules::Army> plans = {
      {{{0, 0, "BlueFlag"}, {1, 0, "Bomb"}, {0, 1, "Bomb"}, {4, 3, "Zombie9"}}},
      {{{4, 0, "BlueFlag"}, {4, 1, "Zombie15"}, {8, 3, "Zombie3"}}},
  };
  // Each plan as it can come out: on columns 8 to 11 (back on 11), rows as written or
  // upside down, the flag under the side's own name.
  auto placed = [&](const rules::Army& plan, bool upsideDown) {
    std::set<std::string> tiles;
    for (const auto& entry : plan.entries)
      tiles.insert(rules::ToText({upsideDown ? rules::ROWS - 1 - entry.row : entry.row,
                                  ComputerSetup::BACK_COLUMN - entry.column,
                                  entry.name == "BlueFlag" ? "RedFlag" : entry.name}));
    return tiles;
  };
  std::map<std::set<std::string>, int> seen;
  for (std::uint64_t seed = 0; seed < 64; ++seed) {
    SeededChance chance(seed);
    std::set<std::string> tiles;
    for (const auto& entry : ComputerSetup::FromPlans(plans, catalog, chance, "RedFlag").entries)
      tiles.insert(rules::ToText(entry));
    ++seen[tiles];
  }
  ASSERT_EQ(seen.size(), 4u) << "every plan, either way up, and nothing else";
  for (const auto& plan : plans)
    for (bool upsideDown : {false, true}) EXPECT_GT(seen[placed(plan, upsideDown)], 4) << "a way rarely drawn";

  // Without plans Hard builds Normal's kind of army.
  SeededChance chance(3), same(3);
  EXPECT_EQ(ComputerSetup::FromPlans({}, catalog, chance, "RedFlag").entries,
            ComputerSetup::Plan(catalog, same, "RedFlag").entries);
}

}  // namespace
}  // namespace horde::computer::test
