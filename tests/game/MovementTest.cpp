// Selecting a zombie, its reachable tiles, walking, turning for backward steps, passing the
// turn, and the rule that a zombie in an undecided fight cannot be selected.

#include "tests/game/BoardFixture.h"

#include "multiplayer/MultiPlayerManager.h"
#include "platform/headless/RecordingRoomLink.h"

namespace horde {
namespace {

using MovementTest = BoardFixture;

std::vector<std::pair<int, int>> Cells(const std::vector<Tile*>& tiles) {
  std::vector<std::pair<int, int>> cells;
  for (Tile* tile : tiles) cells.emplace_back(tile->Row(), tile->Column());
  return cells;
}

TEST_F(MovementTest, ClosestTilesOrderAndEdges) {
  using Cells_ = std::vector<std::pair<int, int>>;
  struct Case {
    int row, column;
    Cells_ expected;
  };
  const Case cases[] = {
      {4, 5, {{3, 5}, {4, 6}, {5, 5}, {4, 4}}},  // previous row, next column, next row, previous column
      {0, 0, {{0, 1}, {1, 0}}},
      {8, 11, {{7, 11}, {8, 10}}},
      {0, 11, {{1, 11}, {0, 10}}},
      {8, 0, {{7, 0}, {8, 1}}},
      {4, 0, {{3, 0}, {4, 1}, {5, 0}}},
  };
  for (const Case& c : cases) {
    Army().ClearSoldiers();
    Board().ClearTiles();
    auto* zombie = PlaceZombie(c.row, c.column, 5);
    EXPECT_EQ(Cells(Board().GetClosestTiles(At(c.row, c.column), *zombie)), c.expected) << c.row << "," << c.column;
  }
}

TEST_F(MovementTest, OwnPiecesBlockAndOpponentsAreReachable) {
  auto* zombie = PlaceZombie(4, 5, 5);
  Place(3, 5, "Bomb");
  Place(4, 6, "Zombie3");
  Place(5, 5, "Zombie3", true);
  auto tiles = Board().GetClosestTiles(At(4, 5), *zombie);
  EXPECT_EQ(Cells(tiles), (std::vector<std::pair<int, int>>{{5, 5}, {4, 4}}));
  Place(4, 4, "BlueFlag");
  Army().RemoveSoldierFromList(*At(5, 5).Soldier());
  Destroy(At(5, 5).Soldier()->Object());
  Place(5, 5, "Zombie2");
  EXPECT_TRUE(Board().GetClosestTiles(At(4, 5), *zombie).empty());
}

TEST_F(MovementTest, ReadyToStepRecordsOccupantOrAttacker) {
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* enemy = PlaceZombie(4, 6, 4, true);
  zombie->MarkAvailableTilesToStep();
  EXPECT_TRUE(zombie->IsGridMarked());
  EXPECT_TRUE(At(3, 5).IsReadyToStep());
  EXPECT_TRUE(At(3, 5).IsMarked());
  EXPECT_EQ(At(3, 5).Soldier(), zombie);  // tentative occupant
  EXPECT_EQ(At(4, 6).AttackingZombie(), zombie);
  EXPECT_EQ(At(4, 6).Soldier(), enemy);
  zombie->UnMarkAvailableTilesToStep();
  EXPECT_FALSE(zombie->IsGridMarked());
  EXPECT_FALSE(zombie->TilesToStep().has_value());
  for (auto cell : {std::pair{3, 5}, {4, 6}, {5, 5}, {4, 4}}) {
    EXPECT_FALSE(At(cell.first, cell.second).IsReadyToStep());
    EXPECT_FALSE(At(cell.first, cell.second).IsMarked());
    EXPECT_EQ(At(cell.first, cell.second).AttackingZombie(), nullptr);
  }
  EXPECT_EQ(At(3, 5).Soldier(), nullptr);
  EXPECT_EQ(At(4, 6).Soldier(), enemy);
}

TEST_F(MovementTest, WalkOfOneTileTakesAboutOneSecond) {
  auto* zombie = PlaceZombie(4, 5, 5);
  zombie->MarkAvailableTilesToStep();
  At(3, 5).MakeStep();
  EXPECT_TRUE(zombie->IsWalking());
  EXPECT_EQ(zombie->CurrentTile(), &At(3, 5));
  EXPECT_EQ(At(3, 5).Soldier(), zombie);
  EXPECT_EQ(At(4, 5).Soldier(), nullptr);
  EXPECT_EQ(zombie->spriteRenderer->SortingOrder(), 4);
  EXPECT_EQ(zombie->anim->CurrentState(), "Walk");
  double start = Time().time;
  ASSERT_TRUE(game->StepUntil(200, [&] { return !zombie->IsWalking(); }));
  EXPECT_NEAR(Time().time - start, 1.0, 0.05);
  EXPECT_NEAR(zombie->Object().Position().y, At(3, 5).Position().y + zombie->OffsetY(), 0.011);
  EXPECT_EQ(zombie->anim->CurrentState(), "Idle");
}

TEST_F(MovementTest, BackwardStepTurnsAroundAndBack) {
  struct Case {
    bool isEnemy;
    int toColumn;
    bool backward;
  };
  for (Case c : {Case{false, 4, true}, Case{false, 6, false}, Case{true, 6, true}, Case{true, 4, false}}) {
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    auto* zombie = PlaceZombie(4, 5, 5, c.isEnemy);
    const float facing = zombie->Object().Scale().x;
    zombie->MarkAvailableTilesToStep();
    At(4, c.toColumn).MakeStep();
    EXPECT_EQ(zombie->Object().Scale().x, c.backward ? -facing : facing);
    ASSERT_TRUE(game->StepUntil(200, [&] { return !zombie->IsWalking(); }));
    EXPECT_EQ(zombie->Object().Scale().x, facing);
    EXPECT_FALSE(zombie->isFlipped);
  }
  // Along its column a zombie never turns.
  auto* zombie = PlaceZombie(0, 1, 5);
  const float facing = zombie->Object().Scale().x;
  zombie->MarkAvailableTilesToStep();
  At(1, 1).MakeStep();
  EXPECT_EQ(zombie->Object().Scale().x, facing);
}

TEST_F(MovementTest, SecondPressDeselectsAndSwitchingLeavesNothingMarked) {
  StartMatch();
  auto* a = PlaceZombie(4, 2, 5);
  auto* b = PlaceZombie(6, 2, 5);
  Press(*a->CurrentTile());
  EXPECT_TRUE(a->IsGridMarked());
  EXPECT_TRUE(At(3, 2).IsMarked());
  Press(*a->CurrentTile());
  EXPECT_FALSE(a->IsGridMarked());
  EXPECT_FALSE(At(3, 2).IsMarked());
  EXPECT_FALSE(At(3, 2).IsReadyToStep());

  Press(*a->CurrentTile());
  Press(*b->CurrentTile());
  EXPECT_FALSE(a->IsGridMarked());
  EXPECT_TRUE(b->IsGridMarked());
  for (auto& [id, tile] : Board().AllTiles()) {
    EXPECT_FALSE(tile->Soldier() == a && tile != a->CurrentTile()) << tile->Row() << "," << tile->Column();
    if (tile->IsMarked()) {
      EXPECT_TRUE(tile->Soldier() == b || tile->AttackingZombie() == b);
    }
  }
  EXPECT_FALSE(At(3, 2).IsMarked());
  EXPECT_TRUE(At(5, 2).IsMarked());
}

TEST_F(MovementTest, PressesOutOfTurnOrOnTheWrongSideSelectNothing) {
  GameManager& match = StartMatch();
  auto* own = PlaceZombie(4, 2, 5);
  auto* enemy = PlaceZombie(4, 9, 5, true);
  Press(*enemy->CurrentTile());
  EXPECT_FALSE(enemy->IsGridMarked());
  match.isPcPlaying = true;
  Press(*own->CurrentTile());
  EXPECT_FALSE(own->IsGridMarked());
  match.isPcPlaying = false;
  match.isPaused = true;
  Press(*own->CurrentTile());
  EXPECT_FALSE(own->IsGridMarked());
  match.isPaused = false;
  Press(*own->CurrentTile());
  EXPECT_TRUE(own->IsGridMarked());
}

TEST_F(MovementTest, SinglePlayerStepPassesTheTurnAtOnceExceptOntoTheFlag) {
  GameManager& match = StartMatch();
  auto* zombie = PlaceZombie(4, 2, 5);
  PlaceZombie(2, 9, 5, true);
  Press(*zombie->CurrentTile());
  Press(At(4, 3));
  EXPECT_TRUE(zombie->IsWalking());
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::RightSide);
  EXPECT_TRUE(match.IsPcPlaying());

  // Onto the opponent's flag: the capture ends the match, the turn stays.
  match.StopAllSequences();
  match.isPcPlaying = false;
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  ASSERT_TRUE(game->StepUntil(200, [&] { return !zombie->IsWalking(); }));
  Place(4, 4, "RedFlag", true);
  Press(*zombie->CurrentTile());
  Press(At(4, 4));
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
  EXPECT_TRUE(zombie->IsInWar());
}

TEST_F(MovementTest, PressOnAnAttackableOpponentPieceAttacksIt) {
  StartMatch();
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* enemy = PlaceZombie(4, 6, 3, true);
  Army().HideAllSoldiers();
  Press(*zombie->CurrentTile());
  // The opponent's piece is drawn over its tile: the press reaches the piece first.
  Press(*enemy->CurrentTile());
  EXPECT_TRUE(zombie->IsInWar());
  EXPECT_TRUE(enemy->IsFightUndecided());
  EXPECT_FALSE(enemy->IsHidden());
}

// A zombie walking to attack, and the zombie it attacks, cannot be selected until the fight is
// decided: online the two devices would otherwise fight different fights.
TEST_F(MovementTest, ZombiesInAnUndecidedFightCannotBeSelected) {
  GameManager& match = StartMatch();
  auto* attacker = PlaceZombie(4, 5, 8);
  auto* defender = PlaceZombie(4, 6, 3, true);
  auto* bystander = PlaceZombie(0, 9, 3, true);
  Press(*attacker->CurrentTile());
  Press(*defender->CurrentTile());
  ASSERT_TRUE(attacker->IsInWar());
  // The opponent may move at once; hand it the turn as a person would have it.
  match.StopAllSequences();
  match.isPcPlaying = false;
  GameManager::CURRENT_TURN = GameSide::RightSide;
  match.PcSide(GameSide::LeftSide);

  EXPECT_FALSE(defender->CanBeSelected());
  Press(*defender->CurrentTile());
  EXPECT_FALSE(defender->IsGridMarked());
  Press(*bystander->CurrentTile());
  EXPECT_TRUE(bystander->IsGridMarked());
  Press(*bystander->CurrentTile());

  // The attacker is out of turn now, and stays unselectable for its own side too.
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  match.PcSide(GameSide::RightSide);
  EXPECT_FALSE(attacker->CanBeSelected());
  GameManager::CURRENT_TURN = GameSide::RightSide;
  match.PcSide(GameSide::LeftSide);

  // Contact, then the decision half a second later.
  ASSERT_TRUE(game->StepUntil(200, [&] { return !attacker->IsInWar(); }));
  EXPECT_FALSE(defender->CanBeSelected());
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
  EXPECT_TRUE(defender->IsDying());
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  match.PcSide(GameSide::RightSide);
  EXPECT_TRUE(attacker->CanBeSelected());
}

// A piece lying over a lit tile takes the pointer first (it is drawn over the tile): the
// press must still reach the tile, in the window as in the simulator.
TEST_F(MovementTest, APressOnALitTileReachesItWhateverLiesOverIt) {
  StartMatch();
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* enemy = PlaceZombie(4, 6, 3, true);
  // The opponent walks away from 4,6; its shape still covers the tile.
  GameManager::CURRENT_TURN = GameSide::RightSide;
  enemy->MarkAvailableTilesToStep();
  At(4, 7).MakeStep();
  ASSERT_TRUE(enemy->IsWalking());
  ASSERT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
  Press(*zombie->CurrentTile());
  ASSERT_TRUE(At(4, 6).IsReadyToStep());
  Press(At(4, 6));
  EXPECT_EQ(zombie->CurrentTile(), &At(4, 6));
  EXPECT_TRUE(zombie->IsWalking());
  EXPECT_FALSE(zombie->IsGridMarked());
}

// Once a zombie has reached the opponent's flag the match is over for the position: the side
// that took it keeps the turn (the capture ends the match) but selects nothing more.
TEST_F(MovementTest, NothingIsSelectedOnceAFlagIsTaken) {
  StartMatch();
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* other = PlaceZombie(6, 5, 5);
  Place(4, 6, "RedFlag", true);
  Press(*zombie->CurrentTile());
  Press(At(4, 6));
  ASSERT_TRUE(zombie->IsInWar());
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
  Press(*other->CurrentTile());
  EXPECT_FALSE(other->IsGridMarked());
}

// A press asks one rule, and the rule says why it refuses: the match's pause, the computer
// thinking, the opponent's zombie (a fight still being shown: the test above).
TEST_F(MovementTest, APressIsRefusedWithItsReason) {
  GameManager& match = StartMatch();
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* enemy = PlaceZombie(4, 8, 3, true);
  struct Case {
    const char* what;
    bool paused;
    bool computerThinking;
    Zombie* pressed;
    const char* refusal;
  };
  const Case cases[] = {
      {"own zombie on the player's turn", false, false, zombie, nullptr},
      {"the pause", true, false, zombie, "the match is paused"},
      {"the computer thinking", false, true, zombie, "the computer is thinking"},
      {"the computer's zombie", false, false, enemy, "the zombie is the opponent's"},
  };
  for (const Case& c : cases) {
    match.isPaused = c.paused;
    match.isPcPlaying = c.computerThinking;
    const char* refusal = c.pressed->SelectionRefusal();
    if (c.refusal) {
      EXPECT_STREQ(refusal, c.refusal) << c.what;
    } else {
      EXPECT_EQ(refusal, nullptr) << c.what << ": " << refusal;
    }
    Press(*c.pressed->CurrentTile());
    EXPECT_EQ(c.pressed->IsGridMarked(), c.refusal == nullptr) << c.what;
    c.pressed->UnMarkAvailableTilesToStep();
  }
  match.isPaused = false;
  match.isPcPlaying = false;
}

TEST_F(MovementTest, BoxedInZombieCanBeSelectedAndDeselected) {
  StartMatch();
  auto* zombie = PlaceZombie(0, 0, 5);
  Place(0, 1, "Bomb");
  Place(1, 0, "BlueFlag");
  Press(*zombie->CurrentTile());
  EXPECT_TRUE(zombie->IsGridMarked());
  Press(*zombie->CurrentTile());
  EXPECT_FALSE(zombie->IsGridMarked());
  Press(*zombie->CurrentTile());
  EXPECT_TRUE(zombie->IsGridMarked());
}

// An online match of this device on the left, its pieces as placed before.
MultiPlayerManager& PlayOnline(HeadlessGame& game) {
  Globals::IS_SINGLE_PLAYER = false;
  auto* online = MultiPlayerManager::Instance();
  if (!online) online = &game.GetEngine().CreateObject("MultiPlayerManager").AddComponent<MultiPlayerManager>();
  online->playerSide = GameSide::LeftSide;
  online->username = "Ann#1";
  online->PlayMatchOf("7", "Bob#2");
  return *online;
}

TEST_F(MovementTest, OnlinePressSendsTheMoveBeforeTheStep) {
  StartMatch();
  auto* zombie = PlaceZombie(4, 2, 5);
  MultiPlayerManager& online = PlayOnline(*game);
  auto& link = *RecordingRoomLink::Last();
  // Until the match hands this player the turn, a press is not taken.
  GameManager::CURRENT_TURN = GameSide::RightSide;
  EXPECT_FALSE(online.IsMyTurn()) << "the online turn is the match's";
  Press(*zombie->CurrentTile());
  EXPECT_FALSE(zombie->IsGridMarked());
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  EXPECT_TRUE(online.IsMyTurn());
  Press(*zombie->CurrentTile());
  EXPECT_TRUE(zombie->IsGridMarked());
  Press(At(5, 5));  // not ready: nothing sent
  EXPECT_TRUE(link.Of("sendMove").empty());
  MatchEventRecorder events;
  Press(At(3, 2));
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::RightSide);
  EXPECT_FALSE(online.IsMyTurn());
  ASSERT_EQ(link.Of("sendMove").size(), 1u);
  EXPECT_EQ(link.Of("sendMove")[0].body["move"],
            R"({"UserName":"Ann#1","oldTileRow":4,"oldTileColumn":2,"newTileRow":3,"newTileColumn":2})");
  EXPECT_TRUE(link.Of("openPiece").empty()) << "a plain step opens nothing";
  EXPECT_TRUE(zombie->IsWalking());
  // The turn passed, and the move went out, before the zombie took its first step.
  ASSERT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[0].kind, MatchEventKind::Turn);
  EXPECT_EQ(events.Events()[1].kind, MatchEventKind::Step);
  EXPECT_EQ(events.Events()[1].piece.row, 4);
}

// An attack goes out with the opening of the attacker and waits: its fight is played only
// once the service has opened both pieces (the defender's rank is unknown until then).
TEST_F(MovementTest, OnlineAttackSendsItsOpeningAndWaitsForTheFight) {
  StartMatch();
  PlaceZombie(0, 0, 2);
  auto* zombie = PlaceZombie(4, 5, 5);
  auto* enemy = PlaceZombie(4, 6, 1, true);
  Army().HideAllSoldiers();
  MultiPlayerManager& online = PlayOnline(*game);
  auto& link = *RecordingRoomLink::Last();
  ASSERT_TRUE(online.IsMyTurn());
  Press(*zombie->CurrentTile());
  Press(*enemy->CurrentTile());
  ASSERT_EQ(link.Of("sendMove").size(), 1u);
  const auto opened = link.Of("openPiece");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].body["fight"], 0) << "the match's first fight";
  EXPECT_EQ(opened[0].body["piece"], 1) << "the attacker's place in the committed army";
  EXPECT_FALSE(online.IsMyTurn());
  RunSeconds(2);
  EXPECT_FALSE(zombie->IsWalking());
  EXPECT_FALSE(zombie->IsInWar());
  EXPECT_EQ(zombie->CurrentTile(), &At(4, 5)) << "nothing is played before the fight is opened";
  EXPECT_TRUE(enemy->IsHidden());
}

}  // namespace
}  // namespace horde
