// The army registry: placing pieces for either side, the side rule, whether a side can still
// move, selection, clearing and repair; the saved strategy placed again; an online move.

#include "tests/game/BoardFixture.h"

#include "platform/services/PreferenceStore.h"

namespace horde {
namespace {

using ArmyTest = BoardFixture;

TEST_F(ArmyTest, PlaceSoldierForEachSide) {
  auto* local = PlaceZombie(0, 1, 5);
  auto* enemy = PlaceZombie(8, 10, 5, true);
  ASSERT_TRUE(local && enemy);
  EXPECT_EQ(local->CurrentSide(), GameSide::LeftSide);
  EXPECT_EQ(enemy->CurrentSide(), GameSide::RightSide);
  EXPECT_GT(local->Object().Scale().x, 0);
  EXPECT_LT(enemy->Object().Scale().x, 0) << "an opponent's piece is mirrored";
  EXPECT_EQ(Army().LocalPlayerList().size(), 1u);
  EXPECT_EQ(Army().EnemyList().size(), 1u);
  EXPECT_EQ(local->spriteRenderer->SortingOrder(), 1);
  EXPECT_EQ(enemy->spriteRenderer->SortingOrder(), 9);
  EXPECT_EQ(At(0, 1).Soldier(), local);
  EXPECT_EQ(local->CurrentTile(), &At(0, 1));
  EXPECT_EQ(At(0, 1).Object().Tag(), "BuildTileFull");
  EXPECT_EQ(At(8, 10).Object().Tag(), "BuildTileFull");
  EXPECT_EQ(local->Object().Parent(), &Army().Object());
  Vector3 at = At(0, 1).Position();
  EXPECT_FLOAT_EQ(local->Object().Position().x, at.x + local->OffsetX());
  EXPECT_FLOAT_EQ(local->Object().Position().y, at.y + local->OffsetY());
  EXPECT_EQ(local->PieceName(), "Zombie5");
  EXPECT_FALSE(local->IsEnemy(*PlaceZombie(0, 2, 3)));
  EXPECT_TRUE(local->IsEnemy(*enemy));
}

TEST_F(ArmyTest, HasZombiesAnswersWhetherASideCanStep) {
  // Boxed in by its own pieces and the corner.
  PlaceZombie(0, 0, 5);
  Place(0, 1, "Bomb");
  Place(1, 0, "BlueFlag");
  EXPECT_FALSE(Army().HasZombies(GameSide::LeftSide));
  // Bombs and a flag only.
  Place(4, 9, "Bomb", true);
  Place(4, 11, "RedFlag", true);
  EXPECT_FALSE(Army().HasZombies(GameSide::RightSide));
  // A zombie next to an opponent piece can attack it.
  Place(1, 1, "Bomb", true);
  EXPECT_FALSE(Army().HasZombies(GameSide::RightSide));
  Army().ClearSoldiers();
  Board().ClearTiles();
  game->Advance();
  PlaceZombie(0, 0, 5);
  Place(0, 1, "Bomb");
  Place(1, 0, "Zombie3", true);
  EXPECT_TRUE(Army().HasZombies(GameSide::LeftSide));
}

// Whether a side can move is a question about the position: a selected zombie's lit tiles,
// which hold it as their tentative occupant, still count as free.
TEST_F(ArmyTest, ASelectedZombieLeavesItsSideAbleToMove) {
  StartMatch();
  Zombie* zombie = PlaceZombie(4, 5, 15);
  Place(4, 0, "BlueFlag");
  Press(*zombie->CurrentTile());
  ASSERT_TRUE(zombie->IsGridMarked());
  EXPECT_EQ(At(4, 6).Soldier(), zombie);
  EXPECT_TRUE(Army().HasZombies(GameSide::LeftSide));
}

TEST_F(ArmyTest, RemoveSoldierFromListUsesTheSideRule) {
  auto* local = PlaceZombie(0, 1, 5);
  auto* enemy = PlaceZombie(8, 10, 5, true);
  Army().RemoveSoldierFromList(*enemy);
  EXPECT_TRUE(Army().EnemyList().empty());
  EXPECT_EQ(Army().LocalPlayerList().size(), 1u);
  Army().RemoveSoldierFromList(*enemy);  // no longer listed: nothing changes
  EXPECT_EQ(Army().LocalPlayerList().size(), 1u);
  // With the computer on LeftSide, the local army plays RightSide.
  GameManager& match = StartMatch();
  local = PlaceZombie(0, 1, 5);
  match.PcSide(GameSide::LeftSide);
  local->CurrentSide(GameSide::RightSide);
  Army().RemoveSoldierFromList(*local);
  EXPECT_TRUE(Army().LocalPlayerList().empty());
}

TEST_F(ArmyTest, ClearSoldiersDestroysEveryPiece) {
  Ref<PlayerSoldier> a = PlaceZombie(0, 1, 5);
  Ref<PlayerSoldier> b = Place(8, 10, "Bomb", true);
  Army().ClearSoldiers();
  EXPECT_TRUE(Army().LocalPlayerList().empty());
  EXPECT_TRUE(Army().EnemyList().empty());
  game->Advance();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(ArmyTest, FixPointsTilesBackAtTheirPieces) {
  auto* zombie = PlaceZombie(3, 3, 5);
  At(3, 3).Soldier(nullptr);
  At(3, 4).Soldier(zombie);
  Board().Fix();
  Army().Fix();
  EXPECT_EQ(At(3, 3).Soldier(), zombie);
  EXPECT_EQ(At(3, 4).Soldier(), nullptr);
}

TEST_F(ArmyTest, MarkSelectedSoldierUnmarksTheOldSelectionUnlessItIsGone) {
  auto* a = PlaceZombie(4, 2, 5);
  auto* b = PlaceZombie(6, 2, 5);
  Army().MarkSelectedSoldier(*a);
  a->MarkAvailableTilesToStep();
  Army().MarkSelectedSoldier(*b);
  EXPECT_FALSE(a->IsGridMarked());
  EXPECT_FALSE(At(3, 2).IsReadyToStep());
  EXPECT_EQ(Army().SelectedPlayer(), b);
  Army().RemoveSoldierFromList(*b);
  Destroy(b->Object());
  game->Advance();
  Army().MarkSelectedSoldier(*a);
  EXPECT_EQ(Army().SelectedPlayer(), a);
}

TEST_F(ArmyTest, TemplatesArePricedForArmiesOfTwentyFiveToThirtyFivePieces) {
  ASSERT_EQ(Army().zombiePrototypes.size(), 15u);
  int cheapest = 1000, total = 0;
  for (int rank = 1; rank <= 15; ++rank) {
    Zombie* zombie = Army().zombiePrototypes[rank - 1].Get();
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie->Rank(), rank);
    EXPECT_FALSE(zombie->SoldierName().empty());
    EXPECT_FALSE(zombie->Description().empty());
    EXPECT_FALSE(zombie->SpecialAbilityDescription().empty());
    cheapest = std::min(cheapest, zombie->Price());
    total += zombie->Price();
  }
  EXPECT_EQ(cheapest, Globals::MIN_PRICE);
  // One of each kind plus six bombs: what a varied army spends; 200 then buys 25 to 35 pieces.
  const double average = static_cast<double>(total) / 15;
  const double zombies = (Globals::TOTAL_MONEY - Globals::MAX_BOMBS * Army().bombPrototype->Price()) / average;
  EXPECT_GE(zombies + Globals::MAX_BOMBS + 1, 25);
  EXPECT_LE(zombies + Globals::MAX_BOMBS + 1, 35);
  EXPECT_EQ(Army().localFlagPrototype->Object().Name(), "BlueFlag");
  EXPECT_EQ(Army().localFlagPrototype->Price(), 0);
}

TEST_F(ArmyTest, LoadStrategyPlacesTheSavedArmyWithoutFallbackFlag) {
  auto& store = PreferenceStore::Shared();
  store.DeleteAll();
  store.SetString("0,0", "BlueFlag");
  store.SetString("8,3", "Zombie15");
  store.SetString("4,2", "Bomb");
  store.SetString("5,1", "NoSuchPiece");
  Army().LoadStrategy();
  ASSERT_EQ(Army().LocalPlayerList().size(), 3u);
  EXPECT_EQ(Army().LocalPlayerList()[0]->PieceName(), "BlueFlag");
  EXPECT_EQ(Army().LocalPlayerList()[1]->PieceName(), "Bomb");
  EXPECT_EQ(Army().LocalPlayerList()[2]->PieceName(), "Zombie15");
  EXPECT_EQ(At(8, 3).Soldier()->Rank(), 15);
  EXPECT_EQ(At(5, 1).Soldier(), nullptr);
  store.DeleteAll();
  Army().ClearSoldiers();
  Board().ClearTiles();
  Army().LoadStrategy();
  EXPECT_TRUE(Army().LocalPlayerList().empty()) << "the match's loader adds no flag";
}

TEST_F(ArmyTest, OnlineOpponentMoveChangesTheTurnThoughMakeStepDoesNot) {
  GameManager& match = StartMatch();
  (void)match;
  Globals::IS_SINGLE_PLAYER = false;
  GameManager::CURRENT_TURN = GameSide::RightSide;
  auto* zombie = PlaceZombie(4, 9, 5, true);
  Army().MakeEnemyMove(*zombie, At(4, 8), rules::NO_DRAW);
  EXPECT_TRUE(zombie->IsWalking());
  EXPECT_EQ(zombie->CurrentTile(), &At(4, 8));
  EXPECT_FALSE(At(4, 8).IsMarked()) << "a received move colours nothing";
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
}

// A received move is played only as the position allows, refused with the rules' reason; the
// online manager holds it back until the board is at rest (no walk, fight or death still
// shown), so it meets the board its sender moved on.
TEST_F(ArmyTest, AReceivedMoveIsCheckedByThePositionBeforeItIsPlayed) {
  StartMatch();
  Globals::IS_SINGLE_PLAYER = false;
  auto* local = PlaceZombie(4, 6, 9);
  auto* enemy = PlaceZombie(4, 8, 7, true);
  PlaceZombie(2, 8, 3, true);
  local->MarkAvailableTilesToStep();
  At(4, 7).MakeStep();  // the local move (no online manager here: only the turn changes)
  ASSERT_EQ(GameManager::CURRENT_TURN, GameSide::RightSide);
  EXPECT_FALSE(Army().IsBoardAtRest()) << "the local walk is still shown";
  ASSERT_TRUE(game->StepUntil(200, [&] { return Army().IsBoardAtRest(); }));
  EXPECT_STREQ(Army().PlayReceivedMove({{4, 8}, {4, 6}}, rules::NO_DRAW), "the tile cannot be reached");
  EXPECT_STREQ(Army().PlayReceivedMove({{3, 3}, {3, 4}}, rules::NO_DRAW), "no zombie on that tile");
  // The opponent's zombie on 4,8 attacks the local one (a 9 beats a 7).
  EXPECT_EQ(Army().PlayReceivedMove({{4, 8}, {4, 7}}, rules::NO_DRAW), nullptr);
  EXPECT_TRUE(enemy->IsInWar());
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide) << "the received move gave the turn back";
  EXPECT_FALSE(Army().IsBoardAtRest()) << "the fight is still shown";
  ASSERT_TRUE(game->StepUntil(400, [&] { return Army().IsBoardAtRest(); }));
  GameManager::CURRENT_TURN = GameSide::RightSide;
  EXPECT_STREQ(Army().PlayReceivedMove({{4, 8}, {4, 7}}, rules::NO_DRAW), "no zombie on that tile")
      << "the attacker died in its fight";
  EXPECT_EQ(Army().PlayReceivedMove({{2, 8}, {3, 8}}, rules::NO_DRAW), nullptr);
}

TEST_F(ArmyTest, ComputerStepsTwoSecondsAfterItsTurnBegins) {
  GameManager& match = StartMatch();
  PlaceZombie(4, 2, 5);
  Place(0, 0, "BlueFlag");
  auto* pc = PlaceZombie(0, 11, 5, true);
  Place(1, 11, "Bomb", true);  // one way out: the computer's only step
  Place(8, 11, "RedFlag", true);
  match.PassTurn();
  ASSERT_TRUE(match.IsPcPlaying());
  double start = Time().time;
  ASSERT_TRUE(game->StepUntil(400, [&] { return pc->IsWalking(); }));
  EXPECT_NEAR(Time().time - start, SoldierManager::PC_THINKING_SECONDS, 2 * STEP);
  EXPECT_EQ(pc->CurrentTile(), &At(0, 10));
  EXPECT_FALSE(match.IsPcPlaying());
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
}

TEST_F(ArmyTest, ComputerArmyAtTheEdgesOfTheBudget) {
  struct Case {
    int bombPrice;
    int zombiePriceFloor;  // every zombie template costs at least this
    std::size_t pieces;
    const char* why;
  };
  const Case cases[] = {
      {34, 0, 7, "six bombs above 33 leave less than 2: no zombies"},
      {33, 0, 8, "2 left buys one zombie of price 1 or 2, then 1 or 0 is left"},
      {5, 171, 7, "no zombie is affordable: the purchase ends instead of drawing for ever"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    Army().bombPrototype->price = c.bombPrice;
    for (auto& zombie : Army().zombiePrototypes) zombie->price = std::max(zombie->price, c.zombiePriceFloor);
    Army().InitPcBoard();
    EXPECT_EQ(Army().EnemyList().size(), c.pieces);
    auto* flag = dynamic_cast<Flag*>(Army().EnemyList().front().Get());
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->CurrentTile()->Column(), 11);
    EXPECT_EQ(flag->CurrentSide(), GameSide::RightSide);
  }
}

}  // namespace
}  // namespace horde
