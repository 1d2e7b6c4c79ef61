// The board as the players have seen it: the events of a decided move are shown one by one,
// in the scene's own order and time, and once all are shown the board is the match's
// position, tile by tile.

#include "rules/ShownPosition.h"

#include <random>

#include "rules/MoveCheck.h"
#include "rules/Reachable.h"
#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using test::Board;

constexpr GameSide L = GameSide::LeftSide;

Position Mixed() {
  return Board({"0,0 LF", "4,5 L5", "4,6 R4", "3,5 RB", "5,5 R9", "2,2 L9", "2,3 RB", "6,6 L11", "6,7 R10", "7,6 R6",
                "8,11 RF", "8,10 L3", "1,1 L7", "1,2 R7*", "0,6 L4", "0,7 R13"},
               L);
}

Square ShownAt(const MoveEvent& event) { return event.kind == EventKind::Step ? event.to : event.piece.at; }

// Shows the events the way the scene does: the outcome of an attack is decided before the
// attacker has arrived, so the step is shown after it; the deaths last, the defender's first.
void ShowAsTheScene(ShownPosition& shown, const MoveEvents& events, bool outcomeShown = false) {
  std::vector<MoveEvent> order;
  for (const MoveEvent& event : events)
    if (!outcomeShown && event.kind != EventKind::Step && event.kind != EventKind::Death &&
        event.kind != EventKind::Reveal)
      order.push_back(event);
  for (const MoveEvent& event : events)
    if (event.kind == EventKind::Step) order.push_back(event);
  for (int i = events.Size() - 1; i >= 0; --i)
    if (events[i].kind == EventKind::Death) order.push_back(events[i]);
  for (const MoveEvent& event : order) {
    ASSERT_TRUE(shown.Show(event.kind, ShownAt(event), event.piece.cell.Side())) << static_cast<int>(event.kind);
  }
}

// Tile by tile, then the whole position (counts, losses, turn, a taken flag).
void ExpectSameBoard(const Position& shown, const Position& decided) {
  for (int i = 0; i < SQUARES; ++i) EXPECT_EQ(ToText(shown.At(i)), ToText(decided.At(i))) << ToText(Square::OfIndex(i));
  EXPECT_EQ(ToText(shown), ToText(decided));
  EXPECT_EQ(shown, decided);
}

TEST(ShownPositionTest, EachKindOfMoveIsTheDecidedPositionOnceShown) {
  struct Case {
    const char* move;
    int draw;
    int deaths;  // of both sides, still to show once the outcome has been shown
  };
  const Case cases[] = {
      {"4,5-4,4", NO_DRAW, 0},    // a walk
      {"4,5-4,6", NO_DRAW, 1},    // the attacker wins
      {"4,5-5,5", NO_DRAW, 1},    // the defender wins
      {"1,1-1,2", NO_DRAW, 2},    // both die
      {"6,6-7,6", NO_DRAW, 2},    // the exploder takes its attacker's rank
      {"4,5-3,5", NO_DRAW, 1},    // a bomb goes off
      {"2,2-2,3", NO_DRAW, 0},    // a sapper defuses
      {"8,10-8,11", NO_DRAW, 0},  // the flag is taken
      {"6,6-6,7", 12, 1},         // a copycat wins with its draw and is 11 again
      {"6,6-6,7", 3, 1},          // a copycat loses with its draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    const Move move = *ParseMove(c.move);
    const Applied applied = Apply(Mixed(), move, c.draw);
    ShownPosition shown;
    shown.Reset(Mixed());
    shown.Add(applied.events);
    EXPECT_EQ(shown.Current(), Mixed()) << "nothing is shown before the scene says so";
    EXPECT_FALSE(shown.AllShown());
    const bool attack = applied.result != MoveResult::Walked;
    EXPECT_EQ(shown.IsOutcomeToShow(move.to), attack);
    if (attack) {
      ASSERT_TRUE(shown.ShowOutcome(move.to));
    }
    EXPECT_FALSE(shown.IsOutcomeToShow(move.to));
    EXPECT_EQ(shown.DeathsToShow(GameSide::LeftSide) + shown.DeathsToShow(GameSide::RightSide), c.deaths);
    ShowAsTheScene(shown, applied.events, true);
    EXPECT_TRUE(shown.AllShown());
    ExpectSameBoard(shown.Current(), applied.position);
    EXPECT_FALSE(shown.Show(EventKind::Step, move.to, L)) << "an event is shown once";
  }
}

TEST(ShownPositionTest, MovesDecidedWhileOthersAreStillShownCatchUpExactly) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Position decided = Mixed();
    ShownPosition shown;
    shown.Reset(decided);
    std::vector<MoveEvents> unshown;
    for (int turn = 0; turn < 200 && !decided.FlagTakenBy(); ++turn) {
      MoveList moves;
      LegalMoves(decided, moves);
      if (moves.Size() == 0) break;
      const Move move = moves[static_cast<int>(random() % moves.Size())];
      const int draw = NeedsDraw(decided, move, DrawRule::OnZombie) ? static_cast<int>(random() % RANK_LIMIT) : NO_DRAW;
      const Applied applied = Apply(decided, move, draw);
      decided = applied.position;
      shown.Add(applied.events);
      unshown.push_back(applied.events);
      // Up to three moves are decided before the scene has shown the first (a received move
      // waiting, an outcome that arrives late); then they are shown in their order.
      if (random() % 3 == 0) continue;
      for (const MoveEvents& events : unshown) ShowAsTheScene(shown, events);
      unshown.clear();
      ASSERT_TRUE(shown.AllShown());
      ExpectSameBoard(shown.Current(), decided);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace horde::rules
