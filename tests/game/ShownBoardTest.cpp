// The scene as the match's view: a move is decided at once, the scene shows its events each
// in its own time, and the board it has shown catches up with the match once all are shown.

#include "tests/game/BoardFixture.h"

namespace horde {
namespace {

class ShownBoardTest : public BoardFixture {
 protected:
  const rules::Position& Shown() { return Board().Match().Shown().Current(); }
  const rules::Position& Decided() { return Board().Match().Position(); }
  rules::Cell ShownAt(int row, int column) { return Shown().At(rules::Square{row, column}); }

  // The shown board is the match's, tile by tile, and the scene's pieces stand where it says.
  void ExpectShownIsDecided() {
    for (int i = 0; i < rules::SQUARES; ++i) {
      const rules::Square square = rules::Square::OfIndex(i);
      const rules::Cell cell = Decided().At(square);
      EXPECT_EQ(rules::ToText(Shown().At(square)), rules::ToText(cell)) << rules::ToText(square);
      auto* zombie = dynamic_cast<Zombie*>(At(square.row, square.column).Soldier());
      EXPECT_EQ(zombie != nullptr, cell.IsZombie()) << rules::ToText(square);
      if (zombie && cell.IsZombie()) {
        EXPECT_EQ(zombie->Rank(), cell.Rank()) << rules::ToText(square);
        EXPECT_EQ(zombie->CurrentSide(), cell.Side()) << rules::ToText(square);
      }
    }
    EXPECT_EQ(Shown(), Decided());
  }
  // Runs until the attacker touches the piece it attacks; the game time of the contact.
  double Contact(Zombie& attacker) {
    EXPECT_TRUE(game->StepUntil(200, [&] { return !attacker.IsInWar(); }));
    return Time().time;
  }
};

TEST_F(ShownBoardTest, AWalkIsShownWhenItArrives) {
  Zombie* a = PlaceZombie(4, 5, 5);
  a->MarkAvailableTilesToStep();
  At(4, 6).MakeStep();
  EXPECT_TRUE(Decided().At(rules::Square{4, 6}).IsZombie());
  EXPECT_TRUE(ShownAt(4, 6).IsEmpty()) << "the walk has only begun";
  EXPECT_FALSE(Army().IsBoardAtRest());
  ASSERT_TRUE(game->StepUntil(200, [&] { return !a->IsWalking(); }));
  EXPECT_TRUE(Army().IsBoardAtRest());
  ExpectShownIsDecided();
}

// The opponent's reply is decided while the first fight's death is still being shown (as a
// received move, or a fight whose ranks arrive late): both fights keep their own timings, the
// second death counts as still to show, and the board comes to rest after the last one.
TEST_F(ShownBoardTest, AMoveDecidedWhileTheLastIsStillShownPlaysWithItsOwnTimings) {
  Ref<Zombie> a = PlaceZombie(4, 5, 5);
  Ref<Zombie> d = PlaceZombie(4, 6, 4, true);
  Ref<Zombie> w = PlaceZombie(6, 6, 9, true);
  Ref<Zombie> v = PlaceZombie(6, 5, 7);
  Army().HideAllSoldiers();
  a->MarkAvailableTilesToStep();
  At(4, 6).MakeStep();
  EXPECT_EQ(rules::ToText(Decided().At(rules::Square{4, 6})), "L5*^") << "decided at once";
  EXPECT_EQ(rules::ToText(ShownAt(4, 6)), "R4") << "not shown yet";
  EXPECT_EQ(Army().DeathsToShow(GameSide::RightSide), 1);
  const double first = Contact(*a);
  RunUntil(first + Zombie::FIGHT_DECISION_SECONDS + 2 * STEP);
  ASSERT_TRUE(d->IsDying());
  EXPECT_FALSE(a->IsFightUndecided());

  Army().MakeEnemyMove(*w, At(6, 5), rules::NO_DRAW);
  EXPECT_EQ(Army().DeathsToShow(GameSide::LeftSide), 1) << "the 7 loses to the 9, not shown yet";
  EXPECT_EQ(Army().DeathsToShow(GameSide::RightSide), 1) << "the 4 is still dying";
  const double second = Contact(*w);
  RunUntil(second + Zombie::FIGHT_DECISION_SECONDS - 2 * STEP);
  EXPECT_FALSE(v->IsDying());
  EXPECT_TRUE(v->IsFightUndecided());
  RunUntil(second + Zombie::FIGHT_DECISION_SECONDS + 2 * STEP);
  EXPECT_TRUE(v->IsDying());

  RunUntil(first + Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS + 3 * STEP);
  EXPECT_FALSE(d) << "the first death ends in its own 3 seconds";
  EXPECT_EQ(Army().DeathsToShow(GameSide::RightSide), 0);
  EXPECT_EQ(rules::ToText(ShownAt(4, 6)), "L5*^");
  RunUntil(second + Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS - 2 * STEP);
  EXPECT_TRUE(v);
  EXPECT_FALSE(Army().IsBoardAtRest());
  RunUntil(second + Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS + 3 * STEP);
  EXPECT_FALSE(v);
  ASSERT_TRUE(game->StepUntil(200, [&] { return Army().IsBoardAtRest(); }));
  EXPECT_EQ(Army().DeathsToShow(GameSide::LeftSide), 0);
  ExpectShownIsDecided();
}

// Each outcome of an attack ends on the match's board once its events are shown.
TEST_F(ShownBoardTest, EveryOutcomeEndsOnTheMatchesBoard) {
  struct Case {
    const char* target;
    int rank;
    const char* why;
  };
  const Case cases[] = {
      {"Zombie4", 5, "the attacker wins"}, {"Zombie9", 5, "the defender wins"}, {"Zombie5", 5, "both die"},
      {"Bomb", 5, "a bomb goes off"},      {"Bomb", 9, "a sapper defuses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    Zombie* a = PlaceZombie(4, 5, c.rank);
    Place(4, 6, c.target, true);
    a->MarkAvailableTilesToStep();
    At(4, 6).MakeStep();
    EXPECT_FALSE(Army().IsBoardAtRest());
    ASSERT_TRUE(game->StepUntil(400, [&] { return Army().IsBoardAtRest(); }));
    game->Advance();
    ExpectShownIsDecided();
  }
}

// The rules decide the end with the move; the board shows it once it has shown that move:
// the flag after its capture, a side's last movable zombie after its death and 3 seconds.
TEST_F(ShownBoardTest, TheEndTheMoveDecidedWaitsUntilTheBoardHasShownTheMove) {
  struct Case {
    const char* target;
    GameSide winner;
    const char* how;
    double shownAfterContact;
  };
  const Case cases[] = {
      {"RedFlag", GameSide::LeftSide, "flag", Zombie::FLAG_CAPTURE_SECONDS},
      {"Zombie9", GameSide::RightSide, "no movable zombie", Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    Zombie* a = PlaceZombie(4, 5, 5);
    Place(0, 0, "BlueFlag");
    Place(4, 6, c.target, true);
    if (std::string(c.target) != "RedFlag") Place(8, 11, "RedFlag", true);
    a->MarkAvailableTilesToStep();
    At(4, 6).MakeStep();
    EXPECT_FALSE(Board().Match().EndToShow()) << "decided, not shown";
    EXPECT_FALSE(Board().Match().IsDecided());
    const double contact = Contact(*a);
    RunUntil(contact + c.shownAfterContact - 2 * STEP);
    EXPECT_FALSE(Board().Match().EndToShow());
    RunUntil(contact + c.shownAfterContact + 3 * STEP);
    const auto end = Board().Match().EndToShow();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->winner, c.winner);
    EXPECT_EQ(end->how, c.how);
  }
}

}  // namespace
}  // namespace horde
