/*
 * Registers the platform's components, Globals and then each game area's with the scene loader. A
 * static flag makes every call after the first return at once, so each match can call it again.
 */
#include "scenes/GameComponents.h"

#include <nlohmann/json.hpp>

#include "armies/ArmyComponents.h"
#include "board/BoardComponents.h"
#include "match/MatchComponents.h"
#include "menu/MenuComponents.h"
#include "multiplayer/MultiplayerComponents.h"
#include "pieces/PieceComponents.h"
#include "platform/scene/SceneLoader.h"
#include "presentation/Globals.h"

namespace horde {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPlatformComponents();
  // Globals takes no settings from the scene data, so the JSON goes unused.
  SceneLoader::Register("Globals", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<Globals>();
    return true;
  });
  RegisterBoardComponents();
  RegisterPieceComponents();
  RegisterArmyComponents();
  RegisterMatchComponents();
  RegisterMenuComponents();
  RegisterMultiplayerComponents();
}

}  // namespace horde
