// Who wins a fight: every pair of ranks, the copycat's draw, the exploder, bombs and the flag.

#include "rules/Combat.h"

#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

constexpr GameSide L = GameSide::LeftSide;
constexpr GameSide R = GameSide::RightSide;

char Letter(MoveResult result) {
  switch (result) {
    case MoveResult::AttackerWins:
      return 'A';
    case MoveResult::DefenderWins:
      return 'D';
    case MoveResult::BothDie:
      return 'B';
    default:
      return '?';
  }
}

TEST(CombatTest, EveryPairOfRanks) {
  // Row: the attacker's rank 0..15; column: the defender's. A attacker wins, D defender wins,
  // B both die. The higher rank wins; equal ranks both die; a defending 6 (the exploder)
  // takes its attacker's rank; attackers 1, 2, 3 beat defenders above 12, above 13 and 15.
  const char* expected[16] = {
      "BDDDDDBDDDDDDDDD",  // 0
      "ABDDDDBDDDDDDAAA",  // 1: beats 13, 14, 15
      "AABDDDBDDDDDDDAA",  // 2: beats 14, 15
      "AAABDDBDDDDDDDDA",  // 3: beats 15
      "AAAABDBDDDDDDDDD",  // 4
      "AAAAABBDDDDDDDDD",  // 5
      "AAAAAABDDDDDDDDD",  // 6: an attacking exploder has no rule of its own
      "AAAAAABBDDDDDDDD",  // 7
      "AAAAAABABDDDDDDD",  // 8
      "AAAAAABAABDDDDDD",  // 9
      "AAAAAABAAABDDDDD",  // 10
      "AAAAAABAAAABDDDD",  // 11: a copycat without a draw fights as 11
      "AAAAAABAAAAABDDD",  // 12
      "AAAAAABAAAAAABDD",  // 13
      "AAAAAABAAAAAAABD",  // 14
      "AAAAAABAAAAAAAAB",  // 15
  };
  for (int a = 0; a < 16; ++a) {
    std::string row;
    for (int d = 0; d < 16; ++d) row += Letter(Resolve(Cell::Zombie(a, L), Cell::Zombie(d, R), NO_DRAW).result);
    EXPECT_EQ(row, expected[a]) << "attacker of rank " << a;
  }
}

TEST(CombatTest, RanksAsCompared) {
  const Fight exploder = Resolve(Cell::Zombie(10, L), Cell::Zombie(6, R), NO_DRAW);
  EXPECT_EQ(exploder.attackerRank, 10);
  EXPECT_EQ(exploder.defenderRank, 10) << "the exploder takes its attacker's rank";
  const Fight plain = Resolve(Cell::Zombie(4, L), Cell::Zombie(5, R), NO_DRAW);
  EXPECT_EQ(plain.attackerRank, 4);
  EXPECT_EQ(plain.defenderRank, 5);
  EXPECT_FALSE(plain.drawn);
}

TEST(CombatTest, CopycatFightsWithItsDrawWithoutTheLowRankExceptions) {
  struct Case {
    int attacker, draw, defender;
    MoveResult result;
    int attackerRank, defenderRank;
    bool drawn;
    const char* why;
  };
  const Case cases[] = {
      {11, 12, 11, MoveResult::AttackerWins, 12, 11, true, "the drawn rank fights"},
      {11, 10, 10, MoveResult::BothDie, 10, 10, true, "an equal draw: both die"},
      {11, 0, 1, MoveResult::DefenderWins, 0, 1, true, "a low draw loses"},
      {11, 1, 15, MoveResult::DefenderWins, 1, 15, true, "a drawn 1 has no exception against 15"},
      {11, 3, 15, MoveResult::DefenderWins, 3, 15, true, "a drawn 3 has no exception against 15"},
      {11, 15, 6, MoveResult::BothDie, 15, 15, true, "the exploder takes the drawn rank"},
      {11, NO_DRAW, 12, MoveResult::DefenderWins, 11, 12, false, "no draw: fights as 11"},
      {5, 15, 7, MoveResult::DefenderWins, 5, 7, false, "only a copycat uses a draw"},
      {1, 12, 15, MoveResult::AttackerWins, 1, 15, false, "a plain 1 keeps its exception"},
  };
  for (const Case& c : cases) {
    const Fight fight = Resolve(Cell::Zombie(c.attacker, L), Cell::Zombie(c.defender, R), c.draw);
    EXPECT_EQ(fight.result, c.result) << c.why;
    EXPECT_EQ(fight.attackerRank, c.attackerRank) << c.why;
    EXPECT_EQ(fight.defenderRank, c.defenderRank) << c.why;
    EXPECT_EQ(fight.drawn, c.drawn) << c.why;
  }
}

TEST(CombatTest, BombsAndTheFlag) {
  for (int rank = 0; rank < 16; ++rank) {
    const MoveResult expected = rank == 9 ? MoveResult::Defused : MoveResult::Exploded;
    EXPECT_EQ(Resolve(Cell::Zombie(rank, L), Cell::Bomb(R), NO_DRAW).result, expected) << "rank " << rank;
    EXPECT_EQ(Resolve(Cell::Zombie(rank, R), Cell::Flag(L), NO_DRAW).result, MoveResult::FlagTaken) << rank;
  }
  // A copycat on a bomb: as itself it dies; with a drawn sapper's rank it defuses.
  EXPECT_EQ(Resolve(Cell::Zombie(11, L), Cell::Bomb(R), 9).result, MoveResult::Defused);
  EXPECT_EQ(Resolve(Cell::Zombie(11, L), Cell::Bomb(R), 8).result, MoveResult::Exploded);
  EXPECT_EQ(Resolve(Cell::Zombie(8, L), Cell::Bomb(R), 9).result, MoveResult::Exploded) << "not a copycat";
}

}  // namespace
}  // namespace horde::rules
