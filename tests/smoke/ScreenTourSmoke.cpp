// Every screen of the game on the real desktop backend, reached as a player reaches it: the
// mouse and keys go in as SDL events. Each screen's picture is saved in the test's output
// folder for a person to look at, and must differ from the one before and not be one colour.
// Run under Xvfb (xvfb_smoke.sh).

#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/services/Device.h"
#include "tests/smoke/DesktopFixture.h"

namespace horde {
namespace {

class ScreenTourSmoke : public DesktopFixture {
 protected:
  ScreenTourSmoke() : DesktopFixture("screen") {}
  void SetUp() override {
    Device::SetReachabilityCheck([this] { return network; });
    OpenMenu();
  }
  void TearDown() override {
    DesktopFixture::TearDown();
    Device::SetReachabilityCheck(nullptr);
  }

  bool network = true;
};

TEST_F(ScreenTourSmoke, EveryScreenShowsAndDiffersFromTheOneBefore) {
  Shot("main");
  Click("MultiBtn");
  Shot("online");
  Click("Btn_MultiBack");
  Click("Btn_About");
  Shot("about");
  Click("Btn_AboutBack");
  Click("Btn_Options");
  Shot("options");
  Click("Btn_OptionsBack");
  Click("Btn_Edit");
  Shot("edit");
  Click("Btn_EditBack");
  network = false;
  Click("MultiBtn");
  Shot("error");
  Click("Btn_ErrorOk");

  Click("SingleBtn");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Game_Scene"; }));
  Frames(120);  // the fade back in
  Shot("match");
  // Without the mouse: the arrows frame a zombie of the player's, Enter selects it.
  Key(SDLK_DOWN);
  Key(SDLK_RETURN);
  Frames(10);
  Shot("keyboard_match");
  Click("PauseBtn");
  Shot("pause");
  Click("Btn_Settings");
  Shot("settings");
  Click("Btn_OptionsBack");
  Click("Btn_Resume");
  // A press held still on an own piece opens its bubble.
  PlayerSoldier* piece = SoldierManager::Instance()->LocalPlayerList().front().Get();
  const Vector3 p = piece->Object().Position();
  const Vector2 at = engine->GetCamera().WorldToScreen({p.x, p.y});
  Mouse(SDL_MOUSEBUTTONDOWN, at);
  ASSERT_TRUE(FramesUntil(120, [&] { return GameManager::Instance()->IsDescriptionOpen(); }));
  Shot("bubble");
  Mouse(SDL_MOUSEBUTTONUP, at);
  GameManager::Instance()->WinGame(Opposite(GameManager::Instance()->PcSide()));
  Shot("result");
}

}  // namespace
}  // namespace horde
