#pragma once
// Per scene, the registry of named interface elements (windows, texts, buttons, sliders,
// images, particle effects) that every screen finds its elements in, even while they are
// hidden; plus the program-wide flags of the running match and the game's constants.

#include <map>
#include <string>

#include "core/GameConstants.h"
#include "core/MenuScreens.h"
#include "platform/Runtime.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"
#include "platform/services/Log.h"

namespace horde {

class SceneObject;
class SoldierBtn;

class Globals : public SingletonOf<Globals>, public GameConstants {
 public:
  /// Tag of the scene objects that the registry collects.
  static constexpr const char* STAGE_OBJECT_TAG = "StageObject";

  /// A match scene is running (survives scene switches; one value per engine).
  static inline EngineValue<bool> IS_IN_GAME{false};
  /// The current or next match is against the computer (survives scene switches; one value
  /// per engine).
  static inline EngineValue<bool> IS_SINGLE_PLAYER{true};

  /// The room service's application key, secret key and the about screen's two links: settings
  /// of the installation, read from the settings file.
  static std::string API_KEY();
  static std::string SECRET_KEY();
  static std::string GITHUB_PROFILE_URL();
  static std::string CV_URL();

  MenuScreens currentScreen = MenuScreens::Default;

  void Awake() override { Init(); }
  /// Registers every active object tagged "StageObject" under its object name.
  void Init();
  const std::map<std::string, SceneObject*>& StageObjects() const { return stageObjects; }
  /// The registered element, or nullptr after logging the fault of the scene data once.
  SceneObject* StageObject(const std::string& name) const;

  /// Every active shop button of the scene, keyed by the object name of the template it sells.
  /// Two buttons selling one template are a fault of the scene data: the first one stays.
  /// (A template, so that the registry names the menu's buttons without including the menu:
  /// it is made where the caller knows SoldierBtn.)
  template <class Button = SoldierBtn>
  std::map<std::string, Button*> GetAllSoldierBtns() const {
    std::map<std::string, Button*> buttons;
    for (Button* button : FindObjectsOfType<Button>()) {
      const auto* soldier = button->SoldierObject();
      if (!soldier) continue;
      if (!buttons.emplace(soldier->Object().Name(), button).second)
        Log::Write("Two shop buttons sell " + soldier->Object().Name());
    }
    return buttons;
  }

  MenuScreens CurrentScreen() const { return currentScreen; }
  void SetCurrentScreen(MenuScreens screen) { currentScreen = screen; }

 private:
  std::map<std::string, SceneObject*> stageObjects;
};

}  // namespace horde
