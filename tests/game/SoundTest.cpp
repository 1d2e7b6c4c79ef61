// The sound holder: its two players, its clips, and the sounds of a step.

#include "tests/game/BoardFixture.h"

#include <fstream>

#include "platform/audio/AudioPlayer.h"

namespace horde {
namespace {

using SoundTest = BoardFixture;

TEST_F(SoundTest, TakesMusicFirstAndEffectsSecond) {
  SoundManager* sounds = SoundManager::Instance();
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(sounds->Music(), nullptr);
  ASSERT_NE(sounds->SFX(), nullptr);
  EXPECT_EQ(sounds->Music()->clip, "menuMusic");
  // Music and effects need separate players, since the tests stop the music and count the effects
  // independently.
  EXPECT_NE(sounds->Music(), sounds->SFX());
  EXPECT_TRUE(sounds->Object().SurvivesSceneSwitch());
  EXPECT_EQ(sounds->ZombieWalk(), "zombieWalk");
  EXPECT_EQ(sounds->InGameMusic(), "inGameMusic");
}

TEST_F(SoundTest, EveryClipHasItsSoundFile) {
  SoundManager& sounds = *SoundManager::Instance();
  for (const std::string& clip :
       {sounds.ButtonPress(),      sounds.SinglePlayerWin(), sounds.SinglePlayerLose(), sounds.ZombieBought(),
        sounds.BombBought(),       sounds.FlagBought(),      sounds.BombExplode(),      sounds.SoldierSold(),
        sounds.ZombieWalk(),       sounds.ZombieWalkShort(), sounds.ZombieDie(),        sounds.ZombieAttack(),
        sounds.ZombieCancelBomb(), sounds.ClockTickOne(),    sounds.ClockTickTwo(),     sounds.Description(),
        sounds.Copycat(),          sounds.Explode(),         sounds.InGameMusic(),      sounds.Music()->clip}) {
    // A clip name is also its file name under sounds, so renaming one without the other fails
    // here. Only the opening of the file is checked, not its content, and EXPECT lets one run
    // report every missing clip.
    std::ifstream file(std::string(HORDE_ASSETS_DIR) + "/sounds/" + clip + ".json");
    EXPECT_TRUE(file.good()) << clip;
  }
}

TEST_F(SoundTest, AWalkSoundsOnceOnTheEffectsPlayer) {
  auto* zombie = PlaceZombie(4, 4, 5);
  // Clearing after the placement limits the count to the sounds of the step itself.
  game->Sounds().Clear();
  zombie->MarkAvailableTilesToStep();
  // The step is asked of the target tile, after the zombie on 4,4 has marked the tiles it can
  // reach; 3,4 is its neighbour.
  At(3, 4).MakeStep();
  EXPECT_EQ(game->Sounds().Count("zombieWalk"), 1);
  for (auto& event : game->Sounds().Events()) EXPECT_EQ(event.kind, SoundEvent::Kind::OneShot);
}

}  // namespace
}  // namespace horde
