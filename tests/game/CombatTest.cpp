// Fights by rank with the copycat and the exploder, bombs and sappers, the flag, and the
// timelines of each from the moment of contact.

#include "tests/game/BoardFixture.h"

#include "platform/render/ParticleEffect.h"

namespace horde {
namespace {

// Names who survives, except that Both means both die. The tests therefore derive each death by
// inequality: the attacker dies unless the winner is Attacker, and the defender dies unless it is
// Defender, which makes Both kill the two of them.
enum class Winner { Attacker, Defender, Both };

class CombatTest : public BoardFixture {
 protected:
  /// A (local, 4,5) attacks D (opponent, 4,6); returns once they touch, with the game time of
  /// the contact.
  double AttackAndTouch(Zombie& attacker, PlayerSoldier& defender) {
    // MakeStep is called on a tile and is not told who moves, so the attacker has to mark its
    // reachable tiles first.
    attacker.MarkAvailableTilesToStep();
    defender.CurrentTile()->MakeStep();
    EXPECT_TRUE(attacker.IsInWar());
    // The attacker counts as in war from the step until the contact, so the end of that state
    // gives the moment of contact. The limit of 200 frames is 4 seconds of game time; a walk that
    // never touches fails here instead of hanging.
    EXPECT_TRUE(game->StepUntil(200, [&] { return !attacker.IsInWar(); }));
    // The contact comes before the attacker arrives.
    EXPECT_TRUE(attacker.IsWalking());
    return Time().time;
  }
  // Looks through both armies and compares addresses only. The callers ask at the decision, when a
  // dying piece has left its list but its object still exists.
  bool InList(const PlayerSoldier* piece) {
    for (auto* list : {&Army().LocalPlayerList(), &Army().EnemyList()})
      for (auto& entry : *list)
        if (entry.Get() == piece) return true;
    return false;
  }
};

// How the scene shows each outcome of the rank rule: who plays its death at the decision, who
// leaves its army's list, who is gone 3 seconds later and who holds the tile. The rule itself,
// over every pair of ranks, is the model's (tests/rules/CombatTest.cpp).
TEST_F(CombatTest, EachOutcomeOfTheRankRuleIsShown) {
  struct Case {
    int a, d;
    Winner winner;
    const char* why;
  };
  const Case cases[] = {
      {5, 4, Winner::Attacker, "higher rank wins"},
      {1, 14, Winner::Attacker, "rank 1 attacking above 12"},
      {4, 5, Winner::Defender, "any other lower rank loses"},
      {7, 7, Winner::Both, "equal ranks both die"},
      {10, 6, Winner::Both, "a defending exploder takes the attacker's rank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " attacks " + std::to_string(c.d) + ": " + c.why);
    // Pieces of the previous case are removed in full before new ones go on the same tiles; the
    // frame lets their destruction finish.
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    // Ref turns false once its piece is destroyed, which lets the checks after the death time ask
    // whether the piece is gone. A raw pointer would dangle there.
    Ref<Zombie> a = PlaceZombie(4, 5, c.a);
    Ref<Zombie> d = PlaceZombie(4, 6, c.d, true);
    // Both pieces start hidden so that the checks after the contact prove that the fight reveals
    // them.
    Army().HideAllSoldiers();
    double contact = AttackAndTouch(*a, *d);
    EXPECT_EQ(d->Object().Tag(), "Zombie");
    EXPECT_FALSE(a->IsHidden());
    EXPECT_FALSE(d->IsHidden());

    // The decision is bracketed by two frames on each side, 0.04 seconds, since events can only
    // fall on a frame. Nobody may be dying before it, and the losers must be just after it.
    RunUntil(contact + Zombie::FIGHT_DECISION_SECONDS - 2 * STEP);
    EXPECT_FALSE(a->IsDying());
    EXPECT_FALSE(d->IsDying());
    RunUntil(contact + Zombie::FIGHT_DECISION_SECONDS + 2 * STEP);
    const bool attackerDies = c.winner != Winner::Attacker;
    const bool defenderDies = c.winner != Winner::Defender;
    EXPECT_EQ(a->IsDying(), attackerDies);
    EXPECT_EQ(d->IsDying(), defenderDies);
    EXPECT_EQ(InList(a.Get()), !attackerDies);
    EXPECT_EQ(InList(d.Get()), !defenderDies);

    // The same bracket around the removal, counted from the decision and not from the contact. The
    // upper margin is three frames.
    RunUntil(contact + Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS - 2 * STEP);
    EXPECT_TRUE(a && d) << "the dead stay on the board for 3 seconds";
    RunUntil(contact + Zombie::FIGHT_DECISION_SECONDS + Zombie::DEATH_SECONDS + 3 * STEP);
    EXPECT_EQ(static_cast<bool>(a), !attackerDies);
    EXPECT_EQ(static_cast<bool>(d), !defenderDies);
    // The contested tile goes to the survivor. After a tie it must be empty, not left pointing at
    // one of the dead.
    PlayerSoldier* holder = At(4, 6).Soldier();
    if (c.winner == Winner::Attacker) {
      EXPECT_EQ(holder, a.Get());
      EXPECT_EQ(a->Rank(), c.a);
    } else if (c.winner == Winner::Defender) {
      EXPECT_EQ(holder, d.Get());
    } else {
      EXPECT_EQ(holder, nullptr);
    }
  }
}

TEST_F(CombatTest, OnlyTheAttackedPieceStartsTheFight) {
  Zombie* a = PlaceZombie(4, 5, 5);
  Zombie* d = PlaceZombie(4, 6, 4, true);
  Zombie* passer = PlaceZombie(2, 6, 3, true);
  a->MarkAvailableTilesToStep();
  At(4, 6).MakeStep();
  // Another attacked piece that touches the attacker on its way is no fight of its own.
  a->OnContactStart(*passer->PlayerCollider());
  EXPECT_TRUE(a->IsInWar());
  EXPECT_FALSE(passer->IsFightUndecided());
  ASSERT_TRUE(game->StepUntil(200, [&] { return !a->IsInWar(); }));
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
  EXPECT_TRUE(d->IsDying());
  EXPECT_FALSE(passer->IsDying());
}

TEST_F(CombatTest, FightPlaysAttackTwiceAndTheLoserDies) {
  Zombie* a = PlaceZombie(4, 5, 5);
  Zombie* d = PlaceZombie(4, 6, 4, true);
  double contact = AttackAndTouch(*a, *d);
  (void)contact;
  // One walking sound for the step, and two attack sounds for a fight between zombies, where an
  // attack on a bomb gives only one.
  EXPECT_EQ(game->Sounds().Count("zombieWalkShort"), 1);
  EXPECT_EQ(game->Sounds().Count("zombieAttack"), 2);
  EXPECT_EQ(a->anim->CurrentState(), "Attack");
  EXPECT_EQ(d->anim->CurrentState(), "Attack");
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
  EXPECT_EQ(d->anim->CurrentState(), "Die");
  EXPECT_EQ(game->Sounds().Count("zombieDie"), 1);
  // The dying defender still stands on the tile the winner now holds: the winner's steps are
  // not the loser's.
  ASSERT_EQ(d->CurrentTile(), a->CurrentTile());
  // The same tile is passed in both calls, so only the piece argument can make the answers differ:
  // the dying piece gets no steps, the winner does.
  EXPECT_TRUE(Board().GetClosestTiles(*d->CurrentTile(), *d).empty());
  EXPECT_FALSE(Board().GetClosestTiles(*a->CurrentTile(), *a).empty());
}

TEST_F(CombatTest, DefenderThatTurnedFacesForwardAgainWhenItWins) {
  // An opponent zombie attacks backwards (towards higher columns): both turn.
  Zombie* a = PlaceZombie(4, 6, 4, true);
  Zombie* d = PlaceZombie(4, 7, 5);
  // The facing is the sign of the horizontal scale, and opponents are mirrored, so the test
  // compares with the values before the step instead of fixed signs. Both turn when the step is
  // made, before the contact.
  const float attackerFacing = a->Object().Scale().x;
  const float defenderFacing = d->Object().Scale().x;
  a->MarkAvailableTilesToStep();
  At(4, 7).MakeStep();
  EXPECT_EQ(d->Object().Scale().x, -defenderFacing);
  EXPECT_EQ(a->Object().Scale().x, -attackerFacing);
  ASSERT_TRUE(game->StepUntil(200, [&] { return !a->IsInWar(); }));
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
  EXPECT_TRUE(a->IsDying());
  EXPECT_EQ(d->Object().Scale().x, defenderFacing);
  // The flag has to be cleared along with the scale, or the piece would count as turned while
  // facing forward.
  EXPECT_FALSE(d->isFlipped);
  EXPECT_EQ(At(4, 7).Soldier(), d);
}

// The army counters are the match's board as the players have seen it: a loss the position
// decided at the move counts once its piece is shown leaving (the bomb after its explosion,
// the attacker when its death begins), and the flag never counts.
TEST_F(CombatTest, TheCountersFallAsEachLossIsShown) {
  StartMatch();
  MatchPosition& match = Board().Match();
  Ref<Zombie> a = PlaceZombie(4, 5, 5);
  Ref<Bomb> bomb = Place<Bomb>(4, 6, "Bomb", true);
  Place(0, 11, "RedFlag", true);
  auto shown = [&] {
    return std::pair{match.ShownSoldiers(GameSide::LeftSide), match.ShownSoldiers(GameSide::RightSide)};
  };
  ASSERT_EQ(shown(), (std::pair{1, 1}));
  AttackAndTouch(*a, *bomb);
  EXPECT_EQ(match.Position().Soldiers(GameSide::RightSide), 0) << "the position decided at the move";
  EXPECT_EQ(shown(), (std::pair{1, 1})) << "nothing shown gone yet";
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + Zombie::BOMB_AFTERMATH_SECONDS + STEP);
  EXPECT_EQ(shown(), (std::pair{0, 1})) << "the attacker's death has begun; the bomb still explodes";
  RunSeconds(Bomb::EXPLOSION_SECONDS);
  EXPECT_FALSE(bomb);
  EXPECT_EQ(shown(), (std::pair{0, 0}));
}

TEST_F(CombatTest, ExploderDiesExplodingWithItsAttacker) {
  Ref<Zombie> a = PlaceZombie(4, 5, 14);
  Ref<Zombie> d = PlaceZombie(4, 6, 6, true);
  MatchEventRecorder events;
  AttackAndTouch(*a, *d);
  EXPECT_TRUE(d->isExploder);
  RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
  // The fight and both deaths show the exploder with its attacker's rank, as the position
  // compared them; the piece itself keeps its own.
  EXPECT_EQ(d->Rank(), Globals::RANK_OF_EXPLODER);
  std::vector<int> shown;
  for (const MatchEvent& e : events.Events()) {
    if (e.kind == MatchEventKind::Fight) shown.push_back(e.other.rank);
    if (e.kind == MatchEventKind::Death) shown.push_back(e.piece.rank);
  }
  EXPECT_EQ(shown, (std::vector<int>{14, 14, 14})) << "the fight's defender, then both deaths";
  EXPECT_EQ(d->anim->CurrentState(), "Exploding");
  EXPECT_EQ(a->anim->CurrentState(), "Die");
  EXPECT_EQ(game->Sounds().Count("explode"), 1);
  RunSeconds(Zombie::DEATH_SECONDS + 2 * STEP);
  EXPECT_FALSE(a);
  EXPECT_FALSE(d);
  EXPECT_EQ(At(4, 6).Soldier(), nullptr);
}

TEST_F(CombatTest, CopycatFightsWithADrawnRankWithoutTheLowRankExceptions) {
  // Seeds whose first draw is the rank wanted, as the fight will draw it.
  auto seedDrawing = [](int wanted) {
    for (std::uint32_t seed = 1; seed < 10000; ++seed) {
      Random::InitState(seed);
      if (Random::Range(0, rules::RANK_LIMIT) == wanted) return seed;
    }
    return 0u;
  };
  struct Case {
    int drawn, d;
    Winner winner;
  };
  for (Case c : {Case{1, 15, Winner::Defender}, Case{14, 12, Winner::Attacker}, Case{3, 3, Winner::Both},
                 Case{0, 1, Winner::Defender}}) {
    SCOPED_TRACE("copycat draws " + std::to_string(c.drawn) + " against " + std::to_string(c.d));
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    game->Sounds().Clear();
    Ref<Zombie> a = PlaceZombie(4, 5, Globals::RANK_OF_COPYCAT);
    Ref<Zombie> d = PlaceZombie(4, 6, c.d, true);
    std::uint32_t seed = seedDrawing(c.drawn);
    ASSERT_NE(seed, 0u);
    Random::InitState(seed);
    MatchEventRecorder events;
    AttackAndTouch(*a, *d);
    EXPECT_EQ(game->Sounds().Count("copycat"), 1);
    RunSeconds(Zombie::FIGHT_DECISION_SECONDS + STEP);
    EXPECT_EQ(a->IsDying(), c.winner != Winner::Attacker);
    EXPECT_EQ(d->IsDying(), c.winner != Winner::Defender);
    // The fight shows the drawn rank (and so does the copycat's death); the piece stays a
    // copycat.
    EXPECT_EQ(a->Rank(), Globals::RANK_OF_COPYCAT);
    RunSeconds(Zombie::DEATH_SECONDS + STEP);
    for (const MatchEvent& e : events.Events()) {
      const bool showsTheCopycat =
          e.kind == MatchEventKind::Fight || (e.kind == MatchEventKind::Death && e.piece.side == GameSide::LeftSide);
      if (showsTheCopycat) {
        EXPECT_EQ(e.piece.rank, c.drawn) << MatchEvents::ToJson(e);
      }
    }
  }
}

// Online the match draws for every attack of a copycat and the move carries the draw: the
// copycat's events show the drawn rank from its step (the step, its reveal, the fight, a
// bomb or the flag) while the piece keeps its own rank, and a copycat that lives on is 11
// again in its next step.
TEST_F(CombatTest, AnOnlineCopycatShowsItsDrawFromItsStepWhileThePieceStaysACopycat) {
  struct Case {
    const char* target;
    int drawn;
    MatchEventKind outcome;
    bool survives;
  };
  const Case cases[] = {
      {"Zombie10", 14, MatchEventKind::Fight, true},
      {"Zombie10", 3, MatchEventKind::Fight, false},
      {"Bomb", 9, MatchEventKind::Bomb, true},
      {"Bomb", 5, MatchEventKind::Bomb, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " with a drawn " + std::to_string(c.drawn));
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    Board().Match().drawRule = rules::DrawRule::OnAnyAttack;
    Ref<Zombie> a = PlaceZombie(4, 5, Globals::RANK_OF_COPYCAT, true);
    Place(4, 6, c.target);
    Army().HideAllSoldiers();
    MatchEventRecorder events;
    Army().MakeEnemyMove(*a, At(4, 6), c.drawn);
    EXPECT_EQ(a->Rank(), Globals::RANK_OF_COPYCAT) << "the piece keeps its rank";
    ASSERT_TRUE(game->StepUntil(400, [&] { return Army().IsBoardAtRest(); }));
    int shown = 0;
    for (const MatchEvent& e : events.Events()) {
      const bool ofTheCopycat = e.piece.side == GameSide::RightSide;
      if (ofTheCopycat && (e.kind == MatchEventKind::Step || e.kind == MatchEventKind::Reveal || e.kind == c.outcome ||
                           e.kind == MatchEventKind::Death)) {
        EXPECT_EQ(e.piece.rank, c.drawn) << MatchEvents::ToJson(e);
        ++shown;
      }
    }
    EXPECT_GE(shown, 3) << "step, reveal, outcome";
    EXPECT_EQ(static_cast<bool>(a), c.survives);
    if (!a) continue;
    EXPECT_EQ(a->Rank(), Globals::RANK_OF_COPYCAT);
    // Its next step shows it as itself.
    events.Clear();
    Army().MakeEnemyMove(*a, At(3, 6), rules::NO_DRAW);
    ASSERT_FALSE(events.Events().empty());
    EXPECT_EQ(events.Events().front().kind, MatchEventKind::Step);
    EXPECT_EQ(events.Events().front().piece.rank, Globals::RANK_OF_COPYCAT);
  }
}

// Counted from the contact, the bomb explodes at 0.5 seconds, the zombie starts dying at 1.5, the
// bomb vanishes at 2.0 and the zombie is removed at 4.5, three seconds after its death began. Each
// stop below lies a few frames past one of these moments and also checks that the next event has
// not happened yet.
TEST_F(CombatTest, BombTimelineForAnyZombieButASapper) {
  Ref<Zombie> a = PlaceZombie(4, 5, 8);
  Ref<Bomb> bomb = Place<Bomb>(4, 6, "Bomb", true);
  double contact = AttackAndTouch(*a, *bomb);
  EXPECT_EQ(bomb->Object().Tag(), "Bomb");
  EXPECT_EQ(a->anim->CurrentState(), "Attack");
  EXPECT_EQ(game->Sounds().Count("zombieAttack"), 1);

  RunUntil(contact + 0.5 + 2 * STEP);
  EXPECT_EQ(bomb->anim->CurrentState(), "Explode");
  EXPECT_EQ(game->Sounds().Count("bombExplode"), 1);
  EXPECT_FALSE(a->IsDying());

  RunUntil(contact + 1.5 + 2 * STEP);
  EXPECT_TRUE(a->IsDying());
  EXPECT_TRUE(bomb);

  RunUntil(contact + 2.0 + 3 * STEP);
  EXPECT_FALSE(bomb) << "the bomb vanishes 1.5 s after its explosion began";
  EXPECT_TRUE(a);

  RunUntil(contact + 4.5 + 3 * STEP);
  EXPECT_FALSE(a);
  EXPECT_EQ(At(4, 6).Soldier(), nullptr);
  EXPECT_TRUE(Army().EnemyList().empty());
}

// The sapper's case parts from the other zombies' at half a second: no explosion, and the tile
// passes to the sapper.
TEST_F(CombatTest, SapperDefusesTheBombAndTakesItsTile) {
  Ref<Zombie> a = PlaceZombie(4, 5, Globals::RANK_OF_SAPPER);
  Ref<Bomb> bomb = Place<Bomb>(4, 6, "Bomb", true);
  double contact = AttackAndTouch(*a, *bomb);
  RunUntil(contact + 0.5 + 2 * STEP);
  EXPECT_FALSE(bomb) << "a defused bomb vanishes at once";
  EXPECT_EQ(game->Sounds().Count("bombBought"), 1);
  EXPECT_EQ(game->Sounds().Count("bombExplode"), 0);
  EXPECT_EQ(At(4, 6).Soldier(), a.Get());
  // Five seconds is past the 4.5 at which any other zombie would have been removed, so a late
  // death would show.
  RunUntil(contact + 5);
  EXPECT_TRUE(a);
  EXPECT_FALSE(a->IsDying());
  EXPECT_EQ(a->CurrentTile(), &At(4, 6));
}

TEST_F(CombatTest, CopycatAttackingABombInSinglePlayerKeepsItsRankAndDies) {
  Ref<Zombie> a = PlaceZombie(4, 5, Globals::RANK_OF_COPYCAT);
  Ref<Bomb> bomb = Place<Bomb>(4, 6, "Bomb", true);
  double contact = AttackAndTouch(*a, *bomb);
  RunUntil(contact + 1.5 + 2 * STEP);
  // No rank is drawn against a bomb, and the death follows the ordinary bomb timeline at 1.5
  // seconds.
  EXPECT_EQ(a->Rank(), Globals::RANK_OF_COPYCAT);
  EXPECT_TRUE(a->IsDying());
}

TEST_F(CombatTest, ReachingTheFlagEndsTheMatchAfterOneAndAHalfSeconds) {
  GameManager& match = StartMatch();
  MatchEventRecorder events;
  Ref<Zombie> a = PlaceZombie(4, 5, 3);
  // This zombie and the one on 8,11 leave each side a piece that can move, so the match can end
  // only through the flag.
  PlaceZombie(0, 0, 3);
  Ref<Flag> flag = Place<Flag>(4, 6, "RedFlag", true);
  PlaceZombie(8, 11, 3, true);
  double contact = AttackAndTouch(*a, *flag);
  // The end comes in two stages: the match counts as over from the contact, but the win is
  // announced 1.5 seconds later.
  EXPECT_TRUE(match.IsGameOver()) << "received moves are ignored from the contact on";
  EXPECT_EQ(flag->Object().Tag(), "Flag");
  auto wins = [&] {
    return std::count_if(events.Events().begin(), events.Events().end(),
                         [](const MatchEvent& e) { return e.kind == MatchEventKind::Win; });
  };
  RunUntil(contact + 1.5 - 2 * STEP);
  EXPECT_EQ(wins(), 0);
  RunUntil(contact + 1.5 + 2 * STEP);
  ASSERT_EQ(wins(), 1);
  auto win = std::find_if(events.Events().begin(), events.Events().end(),
                          [](const MatchEvent& e) { return e.kind == MatchEventKind::Win; });
  EXPECT_EQ(win->side, GameSide::LeftSide);
  EXPECT_TRUE(flag) << "the flag is neither removed nor destroyed";
  EXPECT_TRUE(std::any_of(events.Events().begin(), events.Events().end(),
                          [](const MatchEvent& e) { return e.kind == MatchEventKind::Flag; }));
}

TEST_F(CombatTest, LastMovableZombieDyingLosesThreeSecondsLater) {
  StartMatch();
  MatchEventRecorder events;
  Zombie* a = PlaceZombie(4, 5, 4);
  Place(0, 0, "BlueFlag");
  Place(4, 6, "Zombie5", true);
  Place(0, 11, "RedFlag", true);
  PlaceZombie(8, 11, 3, true);
  double contact = AttackAndTouch(*a, *At(4, 6).Soldier());
  // Gives the time of the first win, or -1 while there is none, so a negative value means the
  // match is still open.
  auto winAt = [&]() -> double {
    for (auto& e : events.Events())
      if (e.kind == MatchEventKind::Win) return e.time;
    return -1;
  };
  RunUntil(contact + 0.5 + 3 - 2 * STEP);
  EXPECT_LT(winAt(), 0);
  RunUntil(contact + 0.5 + 3 + 3 * STEP);
  EXPECT_NEAR(winAt(), contact + 3.5, 2 * STEP);
}

// Both sides' last movable zombies die in one tie: the two deaths finish in one frame and
// each asks for the end, the attacker's first. The first decides the match, once.
TEST_F(CombatTest, ATieOfTheLastZombiesDecidesTheMatchOnce) {
  GameManager& match = StartMatch();
  MatchEventRecorder events;
  Zombie* a = PlaceZombie(4, 5, 7);
  Place(0, 0, "BlueFlag");
  Place(4, 6, "Zombie7", true);
  Place(0, 11, "RedFlag", true);
  double contact = AttackAndTouch(*a, *At(4, 6).Soldier());
  RunUntil(contact + 0.5 + 3 + 3 * STEP);
  std::vector<GameSide> winners;
  for (auto& e : events.Events())
    if (e.kind == MatchEventKind::Win) winners.push_back(e.side);
  EXPECT_EQ(winners, std::vector<GameSide>{GameSide::RightSide}) << "the attacker's side is asked first";
  EXPECT_TRUE(match.IsDecided());
  match.WinGame(GameSide::LeftSide);
  EXPECT_EQ(std::count_if(events.Events().begin(), events.Events().end(),
                          [](const MatchEvent& e) { return e.kind == MatchEventKind::Win; }),
            1);
  // The second death check must leave nothing behind: the next match, won by a flag, says so.
  match.ResetMatch();
  match.WinGame(GameSide::LeftSide);
  std::vector<std::string> hows;
  for (auto& e : events.Events())
    if (e.kind == MatchEventKind::Win) hows.push_back(e.how);
  EXPECT_EQ(hows, (std::vector<std::string>{"no movable zombie", "flag"}));
}

// The position knows what a step comes to from the moment it is made; the scene shows it
// half a second after the contact.
TEST_F(CombatTest, TheOutcomeIsDecidedWhenTheMoveIsMade) {
  Zombie* a = PlaceZombie(4, 5, 4);
  Place(4, 6, "Zombie9", true);
  a->MarkAvailableTilesToStep();
  At(4, 6).MakeStep();
  const rules::Position& position = Board().Match().Position();
  EXPECT_TRUE(position.At(rules::Square{4, 5}).IsEmpty());
  EXPECT_EQ(position.At(rules::Square{4, 6}).Rank(), 9);
  EXPECT_EQ(position.At(rules::Square{4, 6}).Side(), GameSide::RightSide);
  EXPECT_FALSE(a->IsDying()) << "the scene has not shown the fight yet";
  EXPECT_TRUE(a->IsFightUndecided());
  ASSERT_TRUE(game->StepUntil(200, [&] { return a->IsDying(); }));
  EXPECT_FALSE(Board().Match().IsUnsettled(At(4, 6)));
}

}  // namespace
}  // namespace horde
