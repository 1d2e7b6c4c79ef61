// Every screen of the game on the real desktop backend, reached as a player reaches it: the
// mouse and keys go in as SDL events. Each screen's picture is saved in the test's output
// folder for a person to look at, and must differ from the one before and not be one colour.
// Run under Xvfb (xvfb_smoke.sh).

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "armies/SoldierManager.h"
#include "armies/ArmyFile.h"
#include "match/GameManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/core/Engine.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"

namespace horde {
namespace {

/// The pixels of a saved picture.
std::vector<Uint32> Pixels(const std::string& path) {
  std::vector<Uint32> pixels;
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (!loaded) return pixels;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!surface) return pixels;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  SDL_FreeSurface(surface);
  return pixels;
}

class ScreenTourSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferenceStore::UseInMemory();
    PreferenceStore::Shared().DeleteAll();
    Settings::UseGenerated();
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
    Device::SetReachabilityCheck([this] { return network; });
    RegisterGameComponents();
    backend = SdlBackend::Create(HORDE_ASSETS_DIR);
    ASSERT_NE(backend, nullptr);
    engine = std::make_unique<Engine>(*backend, HORDE_ASSETS_DIR);
    ASSERT_TRUE(engine->LoadSceneNow("Main_Scene"));
    Frames(10);
    const char* out = std::getenv("HORDE_SCREENS_OUT");
    folder = out ? out : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    engine.reset();
    backend.reset();
    Device::SetReachabilityCheck(nullptr);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine->RunFrame(backend->NextFrameSeconds());
  }
  bool FramesUntil(int max, const std::function<bool()>& done) {
    for (int i = 0; i < max && !done(); ++i) Frames(1);
    return done();
  }
  void Mouse(Uint32 type, Vector2 screen) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(screen.x);
    e.button.y = static_cast<int>(screen.y);
    SDL_PushEvent(&e);
    Frames(2);
  }
  Vector2 WidgetCentre(const std::string& name) {
    for (Widget* widget : engine->GetCanvas().VisibleWidgets())
      if (widget->Object().Name() == name && widget->raycastTarget) {
        const Rect r = widget->CanvasRect();
        return engine->GetCamera().CanvasToScreen({r.x + r.w / 2, r.y + r.h / 2});
      }
    ADD_FAILURE() << name << " is not shown";
    return {-1, -1};
  }
  void Click(const std::string& name) {
    const Vector2 at = WidgetCentre(name);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
  }
  /// Saves the screen as NAME.bmp; it must show something and differ from the last one.
  void Shot(const std::string& name) {
    Frames(3);
    const std::string path = folder + "/screen_" + std::to_string(++count) + "_" + name + ".bmp";
    ASSERT_TRUE(backend->SaveScreenshot(path)) << path;
    const auto pixels = Pixels(path);
    ASSERT_FALSE(pixels.empty()) << path;
    const Uint32 first = pixels.front();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](Uint32 p) { return p != first; }))
        << name << " is one flat colour";
    EXPECT_NE(pixels, previous) << name << " looks like the screen before it";
    previous = pixels;
  }

  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;
  std::string folder;
  std::vector<Uint32> previous;
  bool network = true;
  int count = 0;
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
