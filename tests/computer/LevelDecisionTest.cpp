// Every level answers with a legal move in the tight spots of a match, takes a flag it knows
// it can reach, and says so when it has no move at all.

#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "rules/Combat.h"
#include "rules/MoveCheck.h"
#include "rules/Reachable.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer::test {
namespace {

struct Spot {
  const char* name;
  std::vector<Placed> pieces;
  /// The move a level that looks must make; none to accept any legal move.
  std::optional<rules::Move> expected;
};

// RightSide is the computer in every spot; its flag and some guards stand on the back column.
const std::vector<Spot>& Spots() {
  static const std::vector<Spot> spots = {
      {"one movable zombie",
       {{0, 11, "RF"},
        {1, 11, "RB"},
        {0, 10, "RB"},
        {4, 8, "R7"},
        {8, 11, "R5"},
        {7, 11, "RB"},
        {8, 10, "RB"},
        {4, 0, "LF"},
        {4, 3, "L9^"}},
       std::nullopt},
      {"only bombs in reach",
       {{0, 11, "RF"},
        {0, 10, "RB"},
        {1, 11, "RB"},
        {0, 5, "R12"},
        {0, 6, "RB"},
        {0, 4, "LB*"},
        {1, 5, "LB"},
        {4, 0, "LF"},
        {6, 2, "L4^"}},
       std::nullopt},
      {"a revealed flag in reach",
       {{0, 11, "RF"}, {4, 1, "R3^"}, {6, 6, "R14^"}, {4, 0, "LF*"}, {5, 0, "LB"}, {3, 0, "L13*^"}},
       rules::Move{{4, 1}, {4, 0}}},
      {"the flag known by elimination",
       {{0, 11, "RF"}, {2, 1, "R2^"}, {7, 7, "R15^"}, {2, 0, "LF"}, {3, 1, "L8^"}, {8, 3, "L5^"}, {6, 0, "L14*^"}},
       rules::Move{{2, 1}, {2, 0}}},
  };
  return spots;
}

TEST(LevelDecision, EveryLevelPlaysALegalMoveAndTakesAKnownFlag) {
  const auto catalog = GameCatalog();
  for (const Spot& spot : Spots()) {
    const rules::Position board = Board(spot.pieces);
    const PlayerView view(board, GameSide::RightSide, ArmyLimits::OfPlayer());
    for (Level level : ALL_LEVELS) {
      const ComputerPlayer player(level, catalog, QuickHard());
      for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SeededChance chance(seed);
        const Decision decision = player.ChooseMove(view, chance);
        ASSERT_TRUE(decision.found) << spot.name << ", " << LevelName(level);
        const int draw = rules::NeedsDraw(board, decision.move, rules::DrawRule::OnZombie) ? 0 : rules::NO_DRAW;
        EXPECT_TRUE(rules::IsLegal(board, decision.move, draw, rules::DrawRule::OnZombie))
            << spot.name << ", " << LevelName(level) << ": " << rules::ToText(decision.move);
        if (spot.expected && level != Level::Easy) {
          EXPECT_EQ(decision.move, *spot.expected) << spot.name << ", " << LevelName(level);
        }
      }
    }
  }
}

TEST(LevelDecision, NoMoveWhenNoZombieCanStep) {
  const auto catalog = GameCatalog();
  // The computer's only zombie is boxed in by its own bombs and flag.
  const rules::Position board = Board({{0, 11, "R5"}, {0, 10, "RB"}, {1, 11, "RF"}, {4, 0, "LF"}, {4, 1, "L3^"}});
  const PlayerView view(board, GameSide::RightSide, ArmyLimits::OfPlayer());
  for (Level level : ALL_LEVELS) {
    SeededChance chance(1);
    EXPECT_FALSE(ComputerPlayer(level, catalog, QuickHard()).ChooseMove(view, chance).found) << LevelName(level);
  }
}

// The draws Easy makes in the match scene, given in turn.
class ScriptedChance final : public Chance {
 public:
  explicit ScriptedChance(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Range(int low, int high) override {
    ranges.push_back({low, high});
    return next_ < draws_.size() ? draws_[next_++] : low;
  }
  std::vector<std::pair<int, int>> ranges;

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

TEST(LevelDecision, EasyInTheSceneDrawsAPieceOfTheArmyAgainUntilItCanStepThenOneOfItsTiles) {
  const auto catalog = GameCatalog();
  const PlayerView view(Board({{0, 11, "RF"}, {4, 0, "LF"}}), GameSide::RightSide, ArmyLimits::OfPlayer());
  // The army's order: the flag, a zombie that cannot step yet, a zombie with two tiles.
  const Roster roster = {{{0, 11}, {}}, {{2, 9}, {}}, {{5, 8}, {{4, 8}, {5, 7}}}};
  ScriptedChance chance({0, 1, 2, 1});
  const Decision decision = ComputerPlayer(Level::Easy, catalog).ChooseMove(view, roster, chance);
  ASSERT_TRUE(decision.found);
  EXPECT_EQ(decision.move, (rules::Move{{5, 8}, {5, 7}}));
  EXPECT_EQ(chance.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 3}, {0, 3}, {0, 2}}));
  ScriptedChance none({});
  EXPECT_FALSE(ComputerPlayer(Level::Easy, catalog).ChooseMove(view, Roster{{{0, 11}, {}}}, none).found);
  EXPECT_TRUE(none.ranges.empty());
}

}  // namespace
}  // namespace horde::computer::test
