// The computer's side of a single-player match: its army within the budget, and which of its
// zombies it moves.

#include "MatchFixture.h"

#include <set>

#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "platform/services/Random.h"

namespace horde {
namespace {

using MatchComputerArmy = MatchFixture;

TEST_F(MatchComputerArmy, FlagOnTheLastColumnSixBombsAndZombiesUntilTheMoneyOrTheAreaRunsOut) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(StartMatch(seed));
    // The army was built on columns 8 to 11; a computer on the left was mirrored with the board.
    const bool flipped = Manager().PcSide() == GameSide::LeftSide;
    int flags = 0, bombs = 0, money = Globals::TOTAL_MONEY, cheapest = 1000;
    std::set<Tile*> tiles;
    for (auto& piece : Soldiers().EnemyList()) {
      const int column = flipped ? 11 - piece->CurrentTile()->Column() : piece->CurrentTile()->Column();
      EXPECT_GE(column, 8);
      EXPECT_TRUE(tiles.insert(piece->CurrentTile()).second) << "two pieces on one tile";
      if (dynamic_cast<Flag*>(piece.Get())) {
        ++flags;
        EXPECT_EQ(column, 11);
      } else {
        bombs += dynamic_cast<Bomb*>(piece.Get()) != nullptr;
        money -= piece->Price();
      }
    }
    for (auto& prototype : Soldiers().zombiePrototypes) cheapest = std::min<int>(cheapest, prototype->Price());
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(bombs, Globals::MAX_BOMBS);
    EXPECT_GE(money, 0);
    const bool areaFull = Soldiers().EnemyList().size() == 36u;
    EXPECT_TRUE(money < 2 || areaFull) << money << " money left with " << Soldiers().EnemyList().size() << " pieces";
    EXPECT_LE(cheapest, 2) << "the scene data needs a zombie the last 2 money can buy";
  }
}

TEST_F(MatchComputerArmy, ABoxedInZombieIsNeverChosen) {
  // The computer keeps two zombies: one walled into its corner by its own bombs, one free.
  ASSERT_TRUE(StartMatchWhere([&] { return Manager().PcSide() == GameSide::RightSide; }));
  auto& soldiers = Soldiers();
  auto& tiles = *TileManager::Instance();
  // No computer move of the match's start may still be waiting.
  Manager().StopAllSequences();
  Manager().isPcPlaying = false;
  tiles.ClearTiles();
  soldiers.ClearSoldiers();
  game->Advance();
  auto place = [&](int row, int column, const char* name, bool enemy) {
    // The enemy templates face the local side; PlaceSoldier mirrors them for the computer.
    return soldiers.PlaceSoldier(*tiles.TileAt(row, column), *soldiers.FindPrototype(name), enemy);
  };
  place(8, 0, "BlueFlag", false);
  place(4, 2, "Zombie3", false);
  auto* boxed = place(0, 11, "Zombie5", true);
  place(0, 10, "Bomb", true);
  place(1, 11, "Bomb", true);
  place(8, 11, "RedFlag", true);
  auto* free = place(5, 9, "Zombie5", true);
  ASSERT_TRUE(boxed && free);
  EXPECT_TRUE(tiles.GetClosestTiles(*boxed->CurrentTile(), static_cast<Zombie&>(*boxed)).empty());

  for (std::uint32_t draw = 0; draw < 12; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    Random::InitState(draw);
    events.Clear();
    const int freeRow = free->CurrentTile()->Row(), freeColumn = free->CurrentTile()->Column();
    GameManager::CURRENT_TURN = LocalSide();
    Manager().PassTurn();
    ASSERT_TRUE(Manager().IsPcPlaying());
    ASSERT_TRUE(game->StepUntil(400, [&] { return !Manager().IsPcPlaying(); }));
    ASSERT_FALSE(events.Events().empty());
    auto step = std::find_if(events.Events().begin(), events.Events().end(),
                             [](const MatchEvent& event) { return event.kind == MatchEventKind::Step; });
    ASSERT_NE(step, events.Events().end());
    EXPECT_EQ(step->piece.row, freeRow) << "the boxed-in zombie moved";
    EXPECT_EQ(step->piece.column, freeColumn) << "the boxed-in zombie moved";
    game->AdvanceSeconds(2);  // let the walk end
  }
}

TEST_F(MatchComputerArmy, TheSameSeedGivesTheSameComputerMoves) {
  auto firstSteps = [&] {
    std::vector<std::string> steps;
    for (int i = 0; i < 6; ++i) {
      if (!game->StepUntil(600, [&] { return Manager().IsPcPlaying(); })) break;
      if (!game->StepUntil(600, [&] { return !Manager().IsPcPlaying(); })) break;
      // The computer just stepped; hand the turn back as if the player had moved.
      game->AdvanceSeconds(1.5);
      Manager().PassTurn();
    }
    for (auto& event : events.Events())
      if (event.kind == MatchEventKind::Step && event.piece.side == Manager().PcSide())
        steps.push_back(event.piece.name + " " + std::to_string(event.toRow) + "," + std::to_string(event.toColumn));
    return steps;
  };
  std::vector<std::string> first, second;
  ASSERT_TRUE(StartMatch(11));
  first = firstSteps();
  ASSERT_TRUE(StartMatch(11));
  second = firstSteps();
  EXPECT_GE(first.size(), 3u);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace horde
