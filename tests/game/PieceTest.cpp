// The pieces themselves: mirroring, the flag's two looks, and the placement editor's counters.

#include "tests/game/BoardFixture.h"

#include "menu/StrategyEditor.h"

namespace horde {
namespace {

// Checks pieces through direct calls to FlipSide and SoldierPlacedInEditMode, then reads back
// side, offset, scale, animation set, counters and sounds. The editor counters are static and
// outlive a single test, so the constructor clears them before each one; otherwise the exact
// totals below would depend on test order.
class PieceTest : public BoardFixture {
 protected:
  PieceTest() {
    StrategyEditor::NumOfBombs = 0;
    StrategyEditor::NumOfSappers = 0;
    StrategyEditor::HasFlag = false;
  }
};

TEST_F(PieceTest, FlipSideTwiceRestoresFacingAndSide) {
  auto* zombie = PlaceZombie(4, 4, 5);
  zombie->offset_x = 0.1f;
  const Vector3 scale = zombie->Object().Scale();
  // False mirrors the zombie but leaves its side alone; true, used further down, swaps the side as
  // well.
  zombie->FlipSide(false);
  EXPECT_EQ(zombie->OffsetX(), -0.1f);
  EXPECT_EQ(zombie->originOffsetX, -0.1f);
  EXPECT_EQ(zombie->CurrentSide(), GameSide::LeftSide);
  zombie->FlipSide(false);
  EXPECT_EQ(zombie->OffsetX(), 0.1f);
  EXPECT_EQ(zombie->Object().Scale().x, scale.x);
  zombie->FlipSide(true);
  EXPECT_EQ(zombie->CurrentSide(), GameSide::RightSide);
  zombie->FlipSide(true);
  EXPECT_EQ(zombie->CurrentSide(), GameSide::LeftSide);
  // Four flips in total, an even number, so the x scale has its starting sign again.
  EXPECT_EQ(zombie->Object().Scale(), (Vector3{scale.x, 1, 1}));
}

TEST_F(PieceTest, FlagFlippedToRightSideShowsTheRedFlag) {
  auto* flag = Place<Flag>(0, 0, "BlueFlag");
  EXPECT_EQ(flag->anim->GetAnimationSet()->name, "flag_blue");
  flag->FlipSide(false);  // a flag always changes side
  EXPECT_EQ(flag->CurrentSide(), GameSide::RightSide);
  EXPECT_EQ(flag->anim->GetAnimationSet()->name, "flag_red");
  EXPECT_EQ(flag->OriginAnim()->name, "flag_red");
}

TEST_F(PieceTest, EditorCountersAndSounds) {
  Bomb& bomb = *Army().bombPrototype;
  for (int i = 0; i < Globals::MAX_BOMBS; ++i) bomb.SoldierPlacedInEditMode(true);
  // The literal also pins MAX_BOMBS: changing that constant fails here.
  EXPECT_EQ(StrategyEditor::NumOfBombs, 6);
  EXPECT_EQ(game->Sounds().Count("bombBought"), 6);

  Zombie& sapper = *Army().zombiePrototypes[Globals::RANK_OF_SAPPER - 1];
  // Prototypes are indexed by rank minus one, so index 4 is rank 5, which must not raise the
  // sapper count.
  Zombie& other = *Army().zombiePrototypes[4];
  other.SoldierPlacedInEditMode(false);
  EXPECT_EQ(StrategyEditor::NumOfSappers, 0);
  for (int i = 0; i < Globals::MAX_SAPPERS; ++i) sapper.SoldierPlacedInEditMode(true);
  EXPECT_EQ(StrategyEditor::NumOfSappers, 3);
  // Three, not four: the earlier call with false made no sound.
  EXPECT_EQ(game->Sounds().Count("zombieBought"), 3);

  Army().localFlagPrototype->SoldierPlacedInEditMode(false);
  EXPECT_TRUE(StrategyEditor::HasFlag);
  EXPECT_EQ(game->Sounds().Count("flagBought"), 0);
}

}  // namespace
}  // namespace horde
