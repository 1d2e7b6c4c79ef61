#pragma once
// The real desktop backend driven as a player drives it, for the tests that run under Xvfb:
// the menu scene opened on an SDL window with the built-in army saved, SDL's own mouse events
// pushed in, and pictures of the window saved in the test's output folder, each checked to
// show something and to differ from the one before.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "platform/core/Engine.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "scenes/GameComponents.h"

namespace horde {

/// The pixels of a saved picture.
inline std::vector<Uint32> Pixels(const std::string& path) {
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

class DesktopFixture : public ::testing::Test {
 protected:
  /// `shotPrefix` begins the name of every saved picture.
  explicit DesktopFixture(std::string shotPrefix) : prefix(std::move(shotPrefix)) {}

  /// The menu scene on a real window, with the built-in army as the saved one.
  void OpenMenu() {
    PreferenceStore::UseInMemory();
    PreferenceStore::Shared().DeleteAll();
    Settings::UseGenerated();
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
    RegisterGameComponents();
    // HORDE_SCREENS_SIZE=1920x1080 opens a full-HD window; the layout must hold at any size.
    SdlBackendOptions options;
    if (const char* size = std::getenv("HORDE_SCREENS_SIZE"))
      std::sscanf(size, "%dx%d", &options.width, &options.height);
    backend = SdlBackend::Create(HORDE_ASSETS_DIR, options);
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
  bool FramesUntil(int max, const std::function<bool()>& done) {
    for (int i = 0; i < max && !done(); ++i) Frames(1);
    return done();
  }
  /// One SDL mouse event (a move carries the held left button when `held`), then two frames.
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
  /// One SDL key press, then two frames.
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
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
  /// Saves the window as PREFIX_N_NAME.bmp; it must show something and differ from the last one.
  void Shot(const std::string& name) {
    Frames(3);
    const std::string path = folder + "/" + prefix + "_" + std::to_string(++count) + "_" + name + ".bmp";
    ASSERT_TRUE(backend->SaveScreenshot(path)) << path;
    const auto pixels = Pixels(path);
    ASSERT_FALSE(pixels.empty()) << path;
    const Uint32 first = pixels.front();
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](Uint32 p) { return p != first; }))
        << name << " is one flat colour";
    EXPECT_NE(pixels, previous) << name << " looks like the picture before it";
    previous = pixels;
  }

  std::string prefix;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;
  std::string folder;
  std::vector<Uint32> previous;
  int count = 0;
};

}  // namespace horde
