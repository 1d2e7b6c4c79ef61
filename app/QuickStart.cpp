#include "app/QuickStart.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "match/GameManager.h"
#include "match/SinglePlayerStart.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {
SceneObject* Element(const std::string& name) {
  Globals* globals = Globals::Instance();
  if (!globals) return nullptr;
  auto it = globals->StageObjects().find(name);
  return it == globals->StageObjects().end() ? nullptr : it->second;
}

SceneObject* Child(SceneObject* parent, const std::string& name) { return parent ? parent->FindChild(name) : nullptr; }

// Gives the button its action, with the button sound first, unless it has one already.
void OnPress(SceneObject* object, std::function<void()> action) {
  auto* button = object ? object->GetComponent<Button>() : nullptr;
  if (!button || button->onClick) return;
  button->onClick = [action = std::move(action)] {
    if (auto* sound = SoundManager::Instance(); sound && sound->SFX()) sound->SFX()->PlayOneShot(sound->ButtonPress());
    action();
  };
}

}  // namespace

void QuickStart::WireButtons(Engine& engine) {
  auto wiredSwitch = std::make_shared<long>(-1);
  engine.AddFrameCallback([&engine, wiredSwitch] {
    // A scene opened again is a new scene: wire once per switch.
    if (engine.SceneSwitchCount() == *wiredSwitch) return;
    *wiredSwitch = engine.SceneSwitchCount();
    OnPress(Element("SingleBtn"), [&engine] { SinglePlayer(engine); });
    OnPress(Child(Element("ScreenMenu"), "Btn_Exit"), [] { Device::QuitApplication(); });
    OnPress(Element("ResetWinBtn"), [] {
      if (auto* manager = GameManager::Instance()) manager->ResetMatch();
    });
    OnPress(Child(Element("WinWindow"), "Btn_WinQuit"), [] {
      if (auto* manager = GameManager::Instance()) manager->QuitGame();
    });
  });
}

bool QuickStart::SinglePlayer(Engine& engine) {
  if (!ArmyFile::HasStoredStrategy()) {
    std::vector<ArmyEntry> army;
    std::string error;
    if (!ArmyFile::Read(engine.AssetsDir() + "/" + ArmyFile::DEFAULT_ARMY, army, error)) {
      Log::Write("The built-in army could not be read: " + error);
      return false;
    }
    ArmyFile::StoreAsStrategy(army);
  }
  return SinglePlayerStart::Begin(true);
}

}  // namespace horde
