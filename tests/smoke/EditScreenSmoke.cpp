// The edit screen on the real desktop backend under Xvfb, driven by SDL's own mouse events:
// a full army, a piece in the middle of its drag, the bomb button shown disabled at its limit,
// and a bought piece's image following the pointer. The pictures stay in the test's output
// folder for a person to look at.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/TileManager.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "platform/core/Engine.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"

namespace horde {
namespace {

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

class EditScreenSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferenceStore::UseInMemory();
    PreferenceStore::Shared().DeleteAll();
    Settings::UseGenerated();
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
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
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine->RunFrame(backend->NextFrameSeconds());
  }
  void Mouse(Uint32 type, Vector2 screen, bool held = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(screen.x);
      e.motion.y = static_cast<int>(screen.y);
      e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(screen.x);
      e.button.y = static_cast<int>(screen.y);
    }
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
  Vector2 ScreenOf(float x, float y) { return engine->GetCamera().WorldToScreen({x, y}); }
  Vector2 TileScreen(int row, int column) {
    const Vector3 at = TileManager::Instance()->TileAt(row, column)->Position();
    return ScreenOf(at.x, at.y);
  }
  void Click(const std::string& name) {
    const Vector2 at = WidgetCentre(name);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
  }
  void Shot(const std::string& name) {
    Frames(3);
    const std::string path = folder + "/edit_" + std::to_string(++count) + "_" + name + ".bmp";
    ASSERT_TRUE(backend->SaveScreenshot(path)) << path;
    const auto pixels = Pixels(path);
    ASSERT_FALSE(pixels.empty()) << path;
    const Uint32 first = pixels.front();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](Uint32 p) { return p != first; }))
        << name << " is one flat colour";
    EXPECT_NE(pixels, previous) << name << " looks like the picture before it";
    previous = pixels;
  }
  bool Pressable(const std::string& name) {
    return Globals::Instance()->StageObject(name)->GetComponent<Button>()->Interactable();
  }

  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;
  std::string folder;
  std::vector<Uint32> previous;
  int count = 0;
};

TEST_F(EditScreenSmoke, FullArmyDragAndTheButtonsAtTheirLimits) {
  Click("Btn_Edit");
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 36u);
  EXPECT_FALSE(Pressable("Btn_Bomb")) << "six bombs stand on the board";
  EXPECT_FALSE(Pressable("Btn_Flag"));
  Shot("full_army");

  // A piece in the middle of its drag, over the middle of the board.
  PlayerSoldier* piece = TileManager::Instance()->TileAt(4, 3)->Soldier();
  ASSERT_NE(piece, nullptr);
  Mouse(SDL_MOUSEBUTTONDOWN, TileScreen(4, 3));
  Mouse(SDL_MOUSEMOTION, ScreenOf(0, 1.2f), true);
  Mouse(SDL_MOUSEMOTION, ScreenOf(0.5f, 1.5f), true);
  EXPECT_TRUE(piece->IsDraggedInEditor());
  EXPECT_NEAR(piece->Object().Position().x, 0.5f, 0.05f);
  Shot("piece_mid_drag");
  // Sold on the trash area: the bomb button is pressable again.
  const bool wasBomb = piece->PieceName() == "Bomb";
  Mouse(SDL_MOUSEMOTION, ScreenOf(0, -3), true);
  Mouse(SDL_MOUSEBUTTONUP, ScreenOf(0, -3));
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 35u);
  EXPECT_EQ(Pressable("Btn_Bomb"), wasBomb);

  // A bought piece's image follows the pointer until a free tile is clicked.
  Click("Btn_Zombie3");
  ASSERT_TRUE(StrategyEditor::Instance()->IsDragImageShown());
  Mouse(SDL_MOUSEMOTION, ScreenOf(-1, 0));
  Mouse(SDL_MOUSEMOTION, ScreenOf(-0.5f, -0.5f));
  Shot("drag_image");
  Mouse(SDL_MOUSEBUTTONDOWN, TileScreen(4, 3));
  Mouse(SDL_MOUSEBUTTONUP, TileScreen(4, 3));
  EXPECT_FALSE(StrategyEditor::Instance()->IsDragImageShown());
  ASSERT_EQ(SoldierManager::Instance()->LocalPlayerList().size(), 36u);
  Shot("full_again");
}

}  // namespace
}  // namespace horde
