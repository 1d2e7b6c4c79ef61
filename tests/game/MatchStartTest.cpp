// The start of a single-player match: the side draw and the board flip before the counters
// and names, the first mover, the turn indicator, and the computer moving first.

#include "MatchFixture.h"

#include "platform/services/PreferenceStore.h"

namespace horde {
namespace {

using MatchStart = MatchFixture;

// Runs once for each side the computer can draw, restarting matches until the draw gives the
// wanted side. All expected values then follow from that one draw, so a mix-up of halves, counters
// or names shows up in at least one of the two rounds.
TEST_F(MatchStart, TheComputersSideDecidesTheHalvesCountersAndNames) {
  for (GameSide pcSide : {GameSide::LeftSide, GameSide::RightSide}) {
    SCOPED_TRACE(MatchEvents::SideName(pcSide));
    ASSERT_TRUE(StartMatchWhere([&] { return Manager().PcSide() == pcSide; }));
    const bool localOnLeft = pcSide == GameSide::RightSide;
    for (auto& piece : Soldiers().LocalPlayerList()) {
      EXPECT_EQ(piece->CurrentSide(), LocalSide());
      // Comparing two booleans checks both layouts in one line. With the player on the left each
      // column must be 3 or less; with the player on the right none may be.
      EXPECT_EQ(piece->CurrentTile()->Column() <= 3, localOnLeft) << piece->CurrentTile()->Column();
    }
    for (auto& piece : Soldiers().EnemyList()) {
      EXPECT_EQ(piece->CurrentSide(), pcSide);
      EXPECT_EQ(piece->CurrentTile()->Column() >= 8, localOnLeft) << piece->CurrentTile()->Column();
    }
    // One piece of each army is left out of the count, so a list of 25 pieces gives 24 and the
    // counter reads "24 / 24".
    const int local = static_cast<int>(Soldiers().LocalPlayerList().size()) - 1;
    const int enemy = static_cast<int>(Soldiers().EnemyList().size()) - 1;
    EXPECT_EQ(Manager().totalSoldiersLocalSide, local);
    EXPECT_EQ(Manager().totalSoldiersEnemySide, enemy);
    const std::string localCounter = std::to_string(local) + " / " + std::to_string(local);
    const std::string enemyCounter = std::to_string(enemy) + " / " + std::to_string(enemy);
    EXPECT_EQ(TextOf(localOnLeft ? "ZombiesLeftText" : "ZombiesRightText"), localCounter);
    EXPECT_EQ(TextOf(localOnLeft ? "ZombiesRightText" : "ZombiesLeftText"), enemyCounter);
    // The player is "No-Name" here because no name is stored, which this test relies on.
    EXPECT_EQ(TextOf("LeftSideNameTxt"), localOnLeft ? "No-Name" : "COM");
    EXPECT_EQ(TextOf("RightSideNameTxt"), localOnLeft ? "COM" : "No-Name");
    EXPECT_EQ(TextOf("TitleGame"), "Single Player");
    EXPECT_FALSE(IsShown("ClockDisplay"));
    EXPECT_TRUE(Globals::IS_IN_GAME);
  }
}

TEST_F(MatchStart, TheStoredNameLabelsThePlayersSide) {
  PreferenceStore::Shared().SetString("Username", "Ann");
  ASSERT_TRUE(StartMatchWhere([&] { return Manager().PcSide() == GameSide::LeftSide; }));
  EXPECT_EQ(TextOf("RightSideNameTxt"), "Ann");
  // The store is shared by the whole process, so the name is taken out again and not left for
  // tests that expect "No-Name".
  PreferenceStore::Shared().DeleteKey("Username");
}

TEST_F(MatchStart, OnlyTheOpponentsPiecesAreConcealed) {
  // The side draw does not matter here, so a fixed seed is enough and no search for a matching
  // start is needed.
  ASSERT_TRUE(StartMatch(3));
  for (auto& piece : Soldiers().LocalPlayerList()) EXPECT_FALSE(piece->IsHidden());
  for (auto& piece : Soldiers().EnemyList()) EXPECT_TRUE(piece->IsHidden());
  EXPECT_FALSE(IsShown("WinWindow"));
  EXPECT_FALSE(IsShown("PauseWindow"));
  EXPECT_FALSE(IsShown("InfoBubble"));
}

TEST_F(MatchStart, TheIndicatorShowsTheSideToMoveFromTheFirstFrame) {
  for (GameSide first : {GameSide::LeftSide, GameSide::RightSide}) {
    SCOPED_TRACE(MatchEvents::SideName(first));
    ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == first; }));
    EXPECT_EQ(PictureOf("FlagColor"), first == GameSide::LeftSide ? Manager().blueFlagSprite : Manager().redFlagSprite);
    // The start's PassTurn is the match's first turn change.
    ASSERT_FALSE(events.Events().empty());
    EXPECT_EQ(events.Events().front().kind, MatchEventKind::Turn);
    EXPECT_EQ(events.Events().front().side, first);
  }
}

TEST_F(MatchStart, PassingTheTurnGivesItToTheOtherSide) {
  // The start draws the side that waits: PassTurn changes the turn before anything else.
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
  const GameSide local = LocalSide();
  // The turn is handed to the computer by hand, so that the first PassTurn has to bring it back to
  // the player and the second has to give it away again.
  GameManager::CURRENT_TURN = Manager().PcSide();
  Manager().PassTurn();
  EXPECT_EQ(GameManager::CURRENT_TURN, local);
  EXPECT_FALSE(Manager().IsPcPlaying());
  Manager().PassTurn();
  EXPECT_EQ(GameManager::CURRENT_TURN, Manager().PcSide());
  EXPECT_TRUE(Manager().IsPcPlaying());
}

// A zombie of the local army that has somewhere to go.
Zombie* MovableLocalZombie(SoldierManager& soldiers) {
  // Takes the first zombie in list order with at least one reachable neighbour. Other pieces fail
  // the cast and are skipped, and so is a boxed-in zombie.
  for (auto& piece : soldiers.LocalPlayerList())
    if (auto* zombie = dynamic_cast<Zombie*>(piece.Get()))
      if (!TileManager::Instance()->GetClosestTiles(*zombie->CurrentTile(), *zombie).empty()) return zombie;
  // Null means that no zombie can move; the callers assert on the result before using it.
  return nullptr;
}

Vector2 Flat(Vector3 position) { return {position.x, position.y}; }

TEST_F(MatchStart, TheComputerMovingFirstStepsAfterTwoSecondsAndBlocksSelectionUntilThen) {
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == Manager().PcSide(); }));
  const double start = Time().time;
  EXPECT_TRUE(Manager().IsPcPlaying());
  Ref<Zombie> zombie = MovableLocalZombie(Soldiers());
  ASSERT_TRUE(zombie);

  // The zombie has somewhere to go, so the computer's turn is what must keep this click from
  // selecting it.
  game->ClickWorld(Flat(zombie->Object().Position()));
  EXPECT_FALSE(zombie->IsGridMarked()) << "selected during the computer's turn";

  auto stepped = [&] {
    for (auto& event : events.Events())
      if (event.kind == MatchEventKind::Step) return true;
    return false;
  };
  // Stops at the first poll that finds a step, so the time read below belongs to the computer's
  // opening move.
  ASSERT_TRUE(game->StepUntil(400, stepped));
  double stepTime = 0;
  for (auto& event : events.Events())
    if (event.kind == MatchEventKind::Step) stepTime = event.time;
  // The match's start ran during the frame before `start`; the think time is 2 s.
  EXPECT_NEAR(stepTime - start, 2.0, 0.05);
  EXPECT_FALSE(Manager().IsPcPlaying());
  EXPECT_EQ(GameManager::CURRENT_TURN, LocalSide());

  // Looked up again because the computer's step may have changed which neighbouring tiles are
  // free.
  zombie = MovableLocalZombie(Soldiers());
  ASSERT_TRUE(zombie);
  // The click is repeated at each poll until it is accepted. The loop ends as soon as the zombie
  // is marked, which matters because another press on a selected zombie would deselect it.
  ASSERT_TRUE(game->StepUntil(400, [&] {
    game->ClickWorld(Flat(zombie->Object().Position()));
    return zombie->IsGridMarked();
  })) << "the player could not select after the computer's step";
}

TEST_F(MatchStart, TheSameSeedBuildsTheSameComputerArmyAndDraws) {
  // Flattens the army to text such as "Zombie3@4,9", followed by the two draws. The strings stay
  // valid after the next StartMatch replaces the pieces, and list order counts in the comparison.
  auto snapshot = [&] {
    std::vector<std::string> army;
    for (auto& piece : Soldiers().EnemyList())
      army.push_back(piece->PieceName() + "@" + std::to_string(piece->CurrentTile()->Row()) + "," +
                     std::to_string(piece->CurrentTile()->Column()));
    army.push_back(std::string("pc ") + MatchEvents::SideName(Manager().PcSide()));
    army.push_back(std::string("first ") + MatchEvents::SideName(GameManager::CURRENT_TURN));
    return army;
  };
  ASSERT_TRUE(StartMatch(42));
  const auto first = snapshot();
  ASSERT_TRUE(StartMatch(42));
  EXPECT_EQ(snapshot(), first);
  // A different seed must give a different result; otherwise the equality above would also hold
  // for a start that ignores its seed.
  ASSERT_TRUE(StartMatch(43));
  EXPECT_NE(snapshot(), first);
}

}  // namespace
}  // namespace horde
