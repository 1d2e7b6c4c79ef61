// The match told in words: whose turn, the outcome of a fight near its tile, how the match
// ended; and the ring and markers that show a selected zombie and where it can go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchFixture.h"
#include "match/MatchCaptions.h"
#include "pieces/MatchEvents.h"
#include "platform/ui/Camera.h"

namespace horde {
namespace {

TEST(MatchCaptionsText, SaysTheTurnTheFightAndTheEnd) {
  EXPECT_EQ(MatchCaptions::TurnText(GameSide::LeftSide, GameSide::LeftSide, "COM"), "Your turn");
  EXPECT_EQ(MatchCaptions::TurnText(GameSide::RightSide, GameSide::LeftSide, "COM"), "COM's turn");
  EXPECT_EQ(MatchCaptions::FightText(14, 9, rules::MoveResult::AttackerWins), "14 beats 9");
  EXPECT_EQ(MatchCaptions::FightText(3, 12, rules::MoveResult::DefenderWins), "3 loses to 12");
  EXPECT_EQ(MatchCaptions::FightText(7, 7, rules::MoveResult::BothDie), "7 ties 7");
  EXPECT_EQ(MatchCaptions::ReasonText("flag"), "The flag was taken.");
  EXPECT_EQ(MatchCaptions::ReasonText("no movable zombie"), "No zombie left that can move.");
  EXPECT_EQ(MatchCaptions::ReasonText("You didn't make a move!"), "") << "the message line says it";
}

// The captions are drawn only for a player who watches: these matches draw their frames.
class MatchCaptionsTest : public MatchFixture {
 protected:
  MatchCaptionsTest() { drawFrames = true; }
};

TEST_F(MatchCaptionsTest, TheTurnIsToldInWordsAfterEverySwap) {
  // Both draws of the side: the words follow the player, not the colour.
  for (bool computerLeft : {false, true}) {
    ASSERT_TRUE(StartMatchWhere([&] { return (Manager().PcSide() == GameSide::LeftSide) == computerLeft; }));
    game->Advance();
    const bool localTurn = GameManager::CURRENT_TURN == LocalSide();
    EXPECT_EQ(TextOf("TurnTxt"), localTurn ? "Your turn" : "COM's turn");
  }
}

TEST_F(MatchCaptionsTest, ASelectedZombieIsRingedAndItsDestinationsMarked) {
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
  int marked = 0;
  for (auto& piece : Soldiers().LocalPlayerList()) {
    auto* zombie = dynamic_cast<Zombie*>(piece.Get());
    if (!zombie) continue;
    const Vector3 at = zombie->Object().Position();
    game->ClickWorld({at.x, at.y});
    game->Advance();
    marked = 0;
    for (int row = 0; row < Globals::ROWS; ++row)
      for (int column = 0; column < Globals::COLUMNS; ++column)
        marked += TileManager::Instance()->TileAt(row, column)->IsMarked();
    if (marked > 0) {
      EXPECT_TRUE(IsShown("SelectionRing"));
      const Vector3 ring = Globals::Instance()->StageObject("SelectionRing")->Position();
      EXPECT_NEAR(ring.x, at.x, 1e-4);
      break;
    }
  }
  ASSERT_GT(marked, 0) << "the built-in army has a zombie that can move";
  int markers = 0;
  for (int i = 1; i <= 4; ++i) markers += IsShown("StepMarker" + std::to_string(i));
  EXPECT_EQ(markers, marked);
  // The end of the match takes them away.
  Manager().WinGame(LocalSide());
  game->Advance();
  EXPECT_FALSE(IsShown("SelectionRing"));
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(IsShown("StepMarker" + std::to_string(i)));
}

TEST_F(MatchCaptionsTest, AFightIsCaptionedNearItsTileForItsLength) {
  ASSERT_TRUE(StartMatch(3));
  MatchEvent fight;
  fight.kind = MatchEventKind::Fight;
  fight.piece.rank = 14;
  fight.other.rank = 9;
  fight.other.row = 4;
  fight.other.column = 6;
  fight.result = rules::MoveResult::AttackerWins;
  MatchEvents::Report(fight);
  game->Advance();
  ASSERT_TRUE(IsShown("FightCaption"));
  EXPECT_EQ(TextOf("FightTxt"), "14 beats 9");
  const Rect caption = Globals::Instance()->StageObject("FightCaption")->GetComponent<Widget>()->CanvasRect();
  const Vector3 tile = TileManager::Instance()->TileAt(4, 6)->Position();
  const Vector2 at = game->GetEngine().GetCamera().WorldToCanvas({tile.x, tile.y});
  EXPECT_NEAR(caption.x + caption.w / 2, at.x, 1);
  EXPECT_LT(caption.y + caption.h, at.y) << "above the tile";
  game->AdvanceSeconds(MatchCaptions::FIGHT_CAPTION_SECONDS + 0.1);
  EXPECT_FALSE(IsShown("FightCaption"));
}

TEST_F(MatchCaptionsTest, AFightOnAnyRowLeavesTheMatchTitleUncovered) {
  ASSERT_TRUE(StartMatch(3));
  const Rect title = Globals::Instance()->StageObject("TitleGame")->GetComponent<Widget>()->CanvasRect();
  for (int row = 0; row < Globals::ROWS; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    MatchEvent fight;
    fight.kind = MatchEventKind::Fight;
    fight.piece.rank = 5;
    fight.other.rank = 4;
    fight.other.row = row;
    fight.other.column = 6;
    fight.result = rules::MoveResult::AttackerWins;
    MatchEvents::Report(fight);
    game->Advance();
    const Rect caption = Globals::Instance()->StageObject("FightCaption")->GetComponent<Widget>()->CanvasRect();
    const Vector3 tile = TileManager::Instance()->TileAt(row, 6)->Position();
    const Vector2 at = game->GetEngine().GetCamera().WorldToCanvas({tile.x, tile.y});
    EXPECT_GE(caption.y, title.y + title.h) << "below the title";
    EXPECT_NEAR(caption.x + caption.w / 2, at.x, 1);
    // Beside its tile: just above it, or just below it where above is the title's place.
    const float gap = caption.y + caption.h <= at.y ? at.y - (caption.y + caption.h) : caption.y - at.y;
    EXPECT_LE(gap, 80) << "near its tile";
  }
}

TEST_F(MatchCaptionsTest, TheResultSaysHowTheMatchEndedAndKeepsTheMessageLine) {
  ASSERT_TRUE(StartMatch(3));
  Manager().WinGame(LocalSide());
  game->Advance();
  EXPECT_EQ(TextOf("ReasonWinner"), "The flag was taken.");
  EXPECT_EQ(TextOf("MsgWinner"), "");
  EXPECT_EQ(TextOf("TurnTxt"), "") << "a decided match has no turn";
  // An end with a message (online: the clock, a quit, a lost connection) says it once.
  for (const char* message : {"You didn't make a move!", "Bob gave up", "Bob's turn time is over"}) {
    Manager().ResetMatch();
    Manager().WinGame(LocalSide(), message);
    game->Advance();
    EXPECT_EQ(TextOf("ReasonWinner"), "") << message;
    EXPECT_EQ(TextOf("MsgWinner"), message);
  }
  Manager().ResetMatch();
  Manager().ShowDecidedEnd();
  EXPECT_FALSE(Manager().IsDecided()) << "no move has decided an end";
  // A side left without movable zombies by a fight ends it.
  PlayTheLastFight(LocalSide());
  ASSERT_TRUE(game->StepUntil(400, [&] { return Manager().IsDecided(); }));
  game->Advance();
  EXPECT_EQ(TextOf("ReasonWinner"), "No zombie left that can move.");
}

}  // namespace
}  // namespace horde
