// Concealment of the opponent's pieces, their reveal, the exchange of the board's halves and
// the flash of the revealed opponents' tiles.

#include "tests/game/BoardFixture.h"

namespace horde {
namespace {

using ConcealmentTest = BoardFixture;

// A rank 14 zombie and a bomb stand for the opponent's pieces, so any trace of kind or rank left
// by concealment would show as a difference between the two.
TEST_F(ConcealmentTest, ConcealedPiecesLookAlikeAndConcealingTwiceChangesNothing) {
  auto* zombie = PlaceZombie(2, 9, 14, true);
  auto* bomb = Place(3, 9, "Bomb", true);
  auto* own = PlaceZombie(2, 2, 5);
  // Read before concealment, which gives the piece another offset; the reveal further down must
  // bring this one back.
  const float ownOffset = zombie->OffsetX();
  Army().HideAllSoldiers();
  EXPECT_TRUE(zombie->IsHidden());
  EXPECT_TRUE(bomb->IsHidden());
  EXPECT_FALSE(own->IsHidden()) << "the local pieces are never concealed";
  EXPECT_EQ(zombie->anim->GetAnimationSet(), bomb->anim->GetAnimationSet());
  EXPECT_EQ(zombie->anim->GetAnimationSet()->name, "zombie_hidden");
  EXPECT_EQ(zombie->spriteRenderer->GetColor(), zombie->redColor);
  EXPECT_EQ(zombie->OffsetX(), bomb->OffsetX());
  // Position and offset are taken after the first concealment, so a second call that shifted the
  // piece again would show here.
  const Vector3 concealedAt = zombie->Object().Position();
  const float concealedOffset = zombie->OffsetX();
  Army().HideAllSoldiers();
  EXPECT_EQ(zombie->OffsetX(), concealedOffset);
  EXPECT_EQ(zombie->Object().Position(), concealedAt);

  // CoverSoldier is the reveal, despite its name: it puts back the piece's own animation set,
  // colour and offset.
  zombie->CoverSoldier();
  EXPECT_FALSE(zombie->IsHidden());
  EXPECT_EQ(zombie->anim->GetAnimationSet(), zombie->OriginAnim());
  EXPECT_EQ(zombie->anim->GetAnimationSet()->name, "zombie_14");
  EXPECT_EQ(zombie->spriteRenderer->GetColor(), zombie->defaultColor);
  EXPECT_EQ(zombie->OffsetX(), ownOffset);
  zombie->CoverSoldier();  // not concealed: nothing changes
  EXPECT_EQ(zombie->OffsetX(), ownOffset);
}

// The current animation set changes with concealment while OriginAnim keeps the piece's own, which
// is what the reveal returns to.
TEST_F(ConcealmentTest, RevealedFlagShowsItsSidesFlag) {
  auto* flag = Place<Flag>(4, 11, "RedFlag", true);
  EXPECT_EQ(flag->OriginAnim()->name, "flag_red");
  Army().HideAllSoldiers();
  EXPECT_EQ(flag->anim->GetAnimationSet()->name, "zombie_hidden");
  Army().CoverAllSoldiers();
  EXPECT_EQ(flag->anim->GetAnimationSet()->name, "flag_red");
}

// The rank 12 zombie steps from (4,5) onto the concealed rank 3 next to it. A second rank 3, far
// from the fight, shows that only the piece fought is revealed.
TEST_F(ConcealmentTest, BothFightersStayRevealed) {
  auto* a = PlaceZombie(4, 5, 12);
  auto* d = PlaceZombie(4, 6, 3, true);
  auto* other = PlaceZombie(8, 11, 3, true);
  Army().HideAllSoldiers();
  // The reachable tiles are marked first, since the step that follows is made on one of them.
  a->MarkAvailableTilesToStep();
  At(4, 6).MakeStep();
  // Checked before any time passes: the defender is revealed by the step itself. It is not read
  // again once the fight has had its five seconds.
  EXPECT_FALSE(d->IsHidden());
  RunSeconds(5);
  EXPECT_FALSE(a->IsHidden());
  EXPECT_TRUE(other->IsHidden());
}

// A flip keeps the row and mirrors the column as 11 - column: 2 and 9 trade places, and 1 goes to
// 10. The first two pieces each land on the tile the other leaves, so neither may overwrite or
// clear the other's entry; the third moves to an empty tile.
TEST_F(ConcealmentTest, FlipSideExchangesTheHalves) {
  auto* local = PlaceZombie(4, 2, 5);
  auto* enemy = PlaceZombie(4, 9, 7, true);
  auto* alone = PlaceZombie(1, 1, 3);
  Army().FlipSide();
  EXPECT_EQ(local->CurrentTile(), &At(4, 9));
  EXPECT_EQ(local->CurrentSide(), GameSide::RightSide);
  EXPECT_EQ(At(4, 9).Soldier(), local);
  EXPECT_EQ(enemy->CurrentTile(), &At(4, 2));
  EXPECT_EQ(enemy->CurrentSide(), GameSide::LeftSide);
  EXPECT_EQ(At(4, 2).Soldier(), enemy);
  EXPECT_EQ(alone->CurrentTile(), &At(1, 10));
  EXPECT_EQ(At(1, 1).Soldier(), nullptr) << "the tile it leaves is reset";
  EXPECT_EQ(At(1, 1).Object().Tag(), "BuildTile");
  // The sign of the horizontal scale follows the side: negative on the right half, positive on the
  // left.
  EXPECT_LT(local->Object().Scale().x, 0);
  EXPECT_GT(enemy->Object().Scale().x, 0);
  // The offset is read after the flip, so the piece must be placed with the value it has on its
  // new side.
  EXPECT_FLOAT_EQ(local->Object().Position().x, At(4, 9).Position().x + local->OffsetX());
}

TEST_F(ConcealmentTest, MarkEnemyTilesShowsRevealedOpponentsForTwoSeconds) {
  GameManager& match = StartMatch();
  (void)match;
  // The opponents cover three cases: revealed within reach at (4,6), revealed out of reach at
  // (0,9), and concealed at (8,9).
  auto* own = PlaceZombie(4, 5, 5);
  auto* revealed = PlaceZombie(4, 6, 5, true);
  auto* far = PlaceZombie(0, 9, 5, true);
  auto* concealed = PlaceZombie(8, 9, 5, true);
  Army().HideAllSoldiers();

  // Nothing revealed: selecting colours only the reachable tiles.
  Press(*own->CurrentTile());
  EXPECT_EQ(At(8, 9).spriteRenderer->GetColor(), At(8, 9).defaultColor);
  // Pressing the selected piece again lets it go, so the press after the reveals is a fresh
  // selection.
  Press(*own->CurrentTile());

  revealed->CoverSoldier();
  far->CoverSoldier();
  Press(*own->CurrentTile());
  EXPECT_TRUE(At(4, 6).IsMarked()) << "a reachable tile keeps its highlight";
  EXPECT_EQ(At(0, 9).spriteRenderer->GetColor(), At(0, 9).redColor);
  EXPECT_EQ(At(8, 9).spriteRenderer->GetColor(), At(8, 9).defaultColor);
  (void)concealed;
  // Two steps beyond the limit keep the check clear of the exact frame on which the show ends.
  RunSeconds(SoldierManager::ENEMY_TILES_SHOWN_SECONDS + 2 * STEP);
  EXPECT_EQ(At(0, 9).spriteRenderer->GetColor(), At(0, 9).defaultColor);
  // The end of the show takes back only its own red; the highlight belongs to the selection, which
  // still stands.
  EXPECT_TRUE(At(4, 6).IsMarked());
}

TEST_F(ConcealmentTest, AHighlightMadeWhileTheTilesAreShownOutlastsTheShow) {
  StartMatch();
  // From (0,6) the opponent at (2,6) is two rows away and out of reach, so it is shown in red;
  // from (2,5) it is adjacent and gets the highlight instead.
  auto* first = PlaceZombie(0, 6, 5);
  auto* second = PlaceZombie(2, 5, 5);
  auto* revealed = PlaceZombie(2, 6, 5, true);
  revealed->CoverSoldier();
  Press(*first->CurrentTile());  // shows (2,6) in red for 2 seconds
  EXPECT_EQ(At(2, 6).spriteRenderer->GetColor(), At(2, 6).redColor);
  RunSeconds(1);
  Press(*second->CurrentTile());  // (2,6) is now reachable and highlighted
  EXPECT_TRUE(At(2, 6).IsMarked());
  // This makes 2.5 seconds since the first press, past the end of the first show, which must not
  // clear the newer highlight.
  RunSeconds(1.5);
  EXPECT_TRUE(At(2, 6).IsMarked());
  EXPECT_TRUE(At(2, 6).IsReadyToStep());
}

TEST_F(ConcealmentTest, TheRevealedOpponentsShowOnlyWhileTheirViewerChoosesAMove) {
  GameManager& match = StartMatch();
  auto* own = PlaceZombie(4, 2, 5);
  auto* revealed = PlaceZombie(0, 9, 5, true);
  PlaceZombie(8, 11, 5, true)->CoverSoldier();
  revealed->CoverSoldier();
  // Looks up the piece's tile at each call, so the check still holds if the computer moves that
  // piece in between.
  auto shownRed = [&] {
    const Tile& tile = *revealed->CurrentTile();
    return tile.spriteRenderer->GetColor() == tile.redColor;
  };

  Press(*own->CurrentTile());
  ASSERT_TRUE(shownRed());
  Press(At(4, 3));  // a step: the turn is the computer's now
  // One frame is enough for the red to go, far less than the two seconds it would otherwise last.
  game->Advance();
  ASSERT_EQ(GameManager::CURRENT_TURN, GameSide::RightSide);
  EXPECT_FALSE(shownRed()) << "gone with the turn, not two seconds later";

  ASSERT_TRUE(game->StepUntil(500, [&] { return GameManager::CURRENT_TURN == GameSide::LeftSide; }));
  game->Advance(60);
  // The piece now stands on (4,3), so its tile is asked for again.
  Press(*own->CurrentTile());
  ASSERT_TRUE(shownRed());
  // Winning freezes game time, so a show that waited for its two seconds would never end; these
  // few frames must clear it without the clock.
  match.WinGame(GameSide::LeftSide);
  game->Advance(3);
  EXPECT_FALSE(shownRed()) << "the result window's frozen time does not keep it";
}

}  // namespace
}  // namespace horde
