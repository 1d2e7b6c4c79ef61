// The desktop game's CPU share while the player looks at a still screen: the menu, the editor, a match
// waiting for the player's move, and a paused match. Each is measured for a few seconds of
// real time as the game's own loop runs it, and again as a loop that draws every frame
// (the loop before idle frames were skipped), on whatever renderer SDL picks
// (SDL_RENDER_DRIVER=software for the software one).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/screens/idle_cpu [seconds]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"

namespace {

using namespace horde;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the loop for `seconds` of real time; `everyFrame` draws each frame as the old loop did.
double Measure(Engine& engine, SdlBackend& backend, double seconds, bool everyFrame) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  const long presentedStart = engine.PresentedFrames();
  long frames = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    engine.RunFrame(backend.NextFrameSeconds());
    ++frames;
    if (everyFrame)
      backend.Present(engine.LastFrame());
    else if (const double idle = engine.IdleSeconds(); idle > 0)
      backend.WaitForInput(idle);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double share = 100 * (CpuSeconds() - cpuStart) / wall;
  std::printf("    %-12s %6.1f%% of a core, %5.1f frames/s run, %5.1f drawn/s\n",
              everyFrame ? "every frame" : "idle skip", share, frames / wall,
              everyFrame ? frames / wall : (engine.PresentedFrames() - presentedStart) / wall);
  return share;
}

// Presses the shown button of that name, registered or not.
bool Press(Engine& engine, const std::string& name) {
  for (Button* button : engine.FindObjectsOfType<Button>()) {
    if (button->Object().Name() != name || !button->Visible()) continue;
    button->Click();
    engine.RunFrame(0);
    return true;
  }
  std::printf("no button %s is shown\n", name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  PreferenceStore::UseInMemory();
  Settings::UseGenerated();
  std::vector<ArmyEntry> army;
  std::string error;
  if (!ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) return 1;
  ArmyFile::StoreAsStrategy(army);
  RegisterGameComponents();
  auto backend = SdlBackend::Create(HORDE_ASSETS_DIR);
  if (!backend) return 1;
  Engine engine(*backend, HORDE_ASSETS_DIR);
  if (!engine.LoadSceneNow("Main_Scene")) return 1;
  for (int i = 0; i < 30; ++i) engine.RunFrame(backend->NextFrameSeconds());

  std::printf("idle menu\n");
  Measure(engine, *backend, seconds, true);
  Measure(engine, *backend, seconds, false);

  if (!Press(engine, "Btn_Edit")) return 1;
  for (int i = 0; i < 30; ++i) engine.RunFrame(backend->NextFrameSeconds());
  std::printf("idle editor (the built-in army on the board)\n");
  Measure(engine, *backend, seconds, true);
  Measure(engine, *backend, seconds, false);
  Press(engine, "Btn_EditSave");
  for (int i = 0; i < 30; ++i) engine.RunFrame(backend->NextFrameSeconds());

  Press(engine, "SingleBtn");
  for (int i = 0; i < 600 && engine.ActiveSceneName() != "Game_Scene"; ++i)
    engine.RunFrame(backend->NextFrameSeconds());
  // The match waits for the player: the computer's first move, if it has one, is made.
  for (int i = 0; i < 2000; ++i) {
    engine.RunFrame(backend->NextFrameSeconds());
    GameManager* manager = GameManager::Instance();
    if (manager && !manager->IsPcPlaying() && i > 200) break;
  }
  std::printf("idle match (the player's turn)\n");
  Measure(engine, *backend, seconds, true);
  Measure(engine, *backend, seconds, false);

  Press(engine, "PauseBtn");
  std::printf("paused match\n");
  Measure(engine, *backend, seconds, true);
  Measure(engine, *backend, seconds, false);
  return 0;
}
