// A level decides from what its side has seen: boards that differ only in the ranks and kinds
// of concealed opponent pieces give the same view and, seed for seed, the same decisions.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixtures.h"
#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/MoveCheck.h"
#include "rules/computer/ComputerSetup.h"
#include "rules/computer/EasyLevel.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer::test {
namespace {

// A board some way into a match: a random army on the left against a planned one on the
// right, after `moves` random moves.
rules::Position MidGame(std::uint64_t seed, int moves) {
  const auto catalog = GameCatalog();
  SeededChance chance(seed);
  rules::Position position;
  rules::PlaceArmy(position, ComputerSetup::Random(catalog, chance, "BlueFlag"), catalog, GameSide::LeftSide, true);
  rules::PlaceArmy(position, ComputerSetup::Plan(catalog, chance, "RedFlag"), catalog, GameSide::RightSide);
  for (int i = 0; i < moves; ++i) {
    const PlayerView view(position, position.Turn(), ArmyLimits::OfPlayer());
    const Decision decision = EasyLevel::ChooseMove(view, chance);
    if (!decision.found) break;
    const int draw = rules::NeedsDraw(position, decision.move, rules::DrawRule::OnZombie) ? 3 : rules::NO_DRAW;
    if (rules::Play(position, decision.move, draw) == rules::MoveResult::FlagTaken) break;
  }
  position.Turn(GameSide::RightSide);
  return position;
}

// The same board with the concealed LeftSide pieces dealt out anew: the unmoved ones swap
// their cells among themselves, the moved ones become other zombies.
rules::Position Reshuffled(const rules::Position& position, std::uint64_t seed) {
  SeededChance chance(seed);
  std::vector<int> unmoved;
  std::vector<rules::Cell> cells;
  rules::Position other = position;
  for (int i = 0; i < rules::SQUARES; ++i) {
    const rules::Cell cell = position.At(i);
    if (cell.IsEmpty() || cell.Side() != GameSide::LeftSide || cell.IsRevealed()) continue;
    if (cell.HasMoved()) {
      other.Put(i, rules::Cell::Zombie(1 + (cell.Rank() + 6) % 15, GameSide::LeftSide).Moved());
    } else {
      unmoved.push_back(i);
      cells.push_back(cell);
    }
  }
  for (std::size_t k = cells.size(); k > 1; --k) std::swap(cells[k - 1], cells[chance.Draw(0, static_cast<int>(k))]);
  for (std::size_t k = 0; k < unmoved.size(); ++k) other.Put(unmoved[k], cells[k]);
  return other;
}

TEST(InformationGuard, ConcealedRanksChangeNeitherTheViewNorAnyDecision) {
  const auto catalog = GameCatalog();
  int changedBoards = 0;
  for (int moves : {0, 40, 120}) {
    const rules::Position board = MidGame(11 + moves, moves);
    const rules::Position twin = Reshuffled(board, 5 + moves);
    changedBoards += !(board == twin);
    const PlayerView view(board, GameSide::RightSide, ArmyLimits::OfPlayer());
    const PlayerView twinView(twin, GameSide::RightSide, ArmyLimits::OfPlayer());
    for (int i = 0; i < rules::SQUARES; ++i) {
      ASSERT_EQ(view.IsUnknown(i), twinView.IsUnknown(i)) << i;
      ASSERT_EQ(view.At(i), twinView.At(i)) << i;
    }
    for (Level level : ALL_LEVELS) {
      const ComputerPlayer player(level, catalog, QuickHard());
      for (std::uint64_t seed : {1u, 2u, 3u}) {
        SeededChance a(seed), b(seed);
        const Decision first = player.ChooseMove(view, a), second = player.ChooseMove(twinView, b);
        ASSERT_TRUE(first.found);
        EXPECT_EQ(first.move, second.move) << LevelName(level) << " after " << moves << " moves, seed " << seed;
      }
    }
  }
  EXPECT_EQ(changedBoards, 3) << "the twin boards must really differ";
}

}  // namespace
}  // namespace horde::computer::test
