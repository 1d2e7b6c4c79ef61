// The edit screen's random army, drawn from the game's own templates: every draw is playable,
// spends at least 190, keeps the flag on column 0 behind a bomb, and the next draw differs.

#include "rules/RandomArmy.h"

#include <gtest/gtest.h>

#include "armies/SoldierManager.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/Random.h"
#include "rules/ArmyCheck.h"

namespace horde {
namespace {

// Takes the piece catalog from a loaded scene and passes it to RandomArmy with a function that
// draws numbers, so the source of chance stays with the caller. The fixed seed makes a failing
// draw repeatable, and the index in the messages tells which one it was. Each army is compared
// with the one before it, and the flag is expected as the first entry. The second test needs no
// engine: it uses small handmade catalogs and expects an empty army.
TEST(RandomArmyTest, TenThousandDrawsArePlayableAndSpendNearlyAll) {
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Rules_Scene"));
  const rules::PieceCatalog catalog = SoldierManager::Instance()->Catalog();
  Random::InitState(11);
  const rules::RangeDraw draw = [](int low, int high) { return Random::Range(low, high); };
  rules::Army previous;
  int smallest = 1000, largest = 0;
  for (int i = 0; i < 10000; ++i) {
    const rules::Army army = rules::RandomArmy(catalog, draw);
    const rules::ArmyVerdict verdict = rules::CheckArmy(army, catalog);
    ASSERT_TRUE(verdict.playable) << i << ": " << verdict.fault;
    ASSERT_GE(verdict.price, rules::RANDOM_ARMY_MIN_SPENT) << i;
    ASSERT_GE(army.entries.size(), 2u);
    const rules::ArmyEntry& flag = army.entries[0];
    ASSERT_EQ(catalog.Find(flag.name)->kind, rules::PieceKind::Flag);
    ASSERT_EQ(flag.column, 0);
    bool bombInFront = false;
    // In front means the flag's row and column 1, directly beside the flag on column 0.
    for (const auto& entry : army.entries)
      bombInFront |=
          entry.row == flag.row && entry.column == 1 && catalog.Find(entry.name)->kind == rules::PieceKind::Bomb;
    ASSERT_TRUE(bombInFront) << i;
    ASSERT_NE(army, previous) << i << ": two presses gave the same army";
    previous = army;
    smallest = std::min(smallest, static_cast<int>(army.entries.size()));
    largest = std::max(largest, static_cast<int>(army.entries.size()));
  }
  EXPECT_LT(smallest, largest) << "armies of different sizes are drawn";
}

TEST(RandomArmyTest, NoArmyFromACatalogThatCannotMakeOne) {
  // Returns the lower bound each time, so the outcome depends on the catalog alone.
  const rules::RangeDraw draw = [](int low, int) { return low; };
  rules::PieceCatalog noFlag({{"Bomb", rules::PieceKind::Bomb, 0, 5}, {"Zombie1", rules::PieceKind::Zombie, 1, 9}});
  EXPECT_TRUE(rules::RandomArmy(noFlag, draw).entries.empty());
  // 35 zombies of price 1 and six bombs of 5 cannot reach 190.
  rules::PieceCatalog cheap({{"BlueFlag", rules::PieceKind::Flag, 0, 0},
                             {"Bomb", rules::PieceKind::Bomb, 0, 5},
                             {"Zombie1", rules::PieceKind::Zombie, 1, 1}});
  // The dearest army possible here costs 35 x 1 + 6 x 5 = 65, so the result must be empty and not
  // an army below the minimum.
  EXPECT_TRUE(rules::RandomArmy(cheap, draw).entries.empty());
}

}  // namespace
}  // namespace horde
