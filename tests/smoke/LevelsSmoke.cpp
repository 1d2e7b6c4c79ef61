// A match against each computer level on the real desktop backend, as a player plays it: the
// level chosen on the options screen, then a few moves pressed with SDL's own mouse events,
// each answered by the computer, and the window drawn throughout. Run under Xvfb.

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/Zombie.h"
#include "presentation/Globals.h"
#include "tests/smoke/DesktopFixture.h"

namespace horde {
namespace {

struct LevelCase {
  const char* level;
  int presses;  // of the difficulty button, from Easy
  const char* title;
};

class LevelsSmoke : public DesktopFixture, public ::testing::WithParamInterface<LevelCase> {
 protected:
  LevelsSmoke() : DesktopFixture(std::string("level_") + GetParam().level) {}
  void SetUp() override { OpenMenu(); }

  Vector2 ScreenOf(Vector3 world) { return engine->GetCamera().WorldToScreen({world.x, world.y}); }

  // The local player's turn, with nothing moving any more.
  bool LocalToMove() {
    GameManager* manager = GameManager::Instance();
    return manager && !manager->IsPcPlaying() && GameManager::CURRENT_TURN != manager->PcSide();
  }

  // Presses a local zombie that can step, then its first lit tile.
  bool PressAMove() {
    for (auto& piece : SoldierManager::Instance()->LocalPlayerList()) {
      auto* zombie = dynamic_cast<Zombie*>(piece.Get());
      if (!zombie || !zombie->CurrentTile()) continue;
      const auto tiles = TileManager::Instance()->GetClosestTiles(*zombie->CurrentTile(), *zombie);
      if (tiles.empty()) continue;
      const Vector2 at = ScreenOf(zombie->Object().Position()), to = ScreenOf(tiles.front()->Position());
      Mouse(SDL_MOUSEBUTTONDOWN, at);
      Mouse(SDL_MOUSEBUTTONUP, at);
      Mouse(SDL_MOUSEBUTTONDOWN, to);
      Mouse(SDL_MOUSEBUTTONUP, to);
      return !LocalToMove();
    }
    return false;
  }
};

TEST_P(LevelsSmoke, AFewMovesAgainstTheLevelWithoutAFault) {
  Click("Btn_Options");
  for (int i = 0; i < GetParam().presses; ++i) Click("Btn_Difficulty");
  EXPECT_EQ(PreferenceStore::Shared().GetString(SoldierManager::DIFFICULTY_KEY, "Easy"), GetParam().level);
  Click("Btn_OptionsBack");
  Click("SingleBtn");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Game_Scene"; }));
  Frames(60);
  auto* title = Globals::Instance()->StageObject("TitleGame");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->GetText(), GetParam().title);
  Shot("start");
  for (int move = 0; move < 3; ++move) {
    // At most ten seconds for the computer's answer (its 2-second wait and its thinking).
    ASSERT_TRUE(FramesUntil(600, [&] { return LocalToMove() || GameManager::Instance()->IsGameOver(); }));
    if (GameManager::Instance()->IsGameOver()) break;
    ASSERT_TRUE(PressAMove()) << "move " << move;
  }
  ASSERT_TRUE(FramesUntil(600, [&] { return LocalToMove() || GameManager::Instance()->IsGameOver(); }));
  Shot("after");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsSmoke,
                         ::testing::Values(LevelCase{"Easy", 0, "Single Player"},
                                           LevelCase{"Normal", 1, "Single Player - Normal"},
                                           LevelCase{"Hard", 2, "Single Player - Hard"}),
                         [](const auto& info) { return std::string(info.param.level); });

}  // namespace
}  // namespace horde
