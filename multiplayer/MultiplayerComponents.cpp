/*
 * Ties the name "MultiPlayerManager" to a reader that adds the component to the scene object and
 * ignores the JSON passed with it.
 */
#include "multiplayer/MultiplayerComponents.h"

#include <nlohmann/json.hpp>

#include "multiplayer/MultiPlayerManager.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"

namespace horde {

void RegisterMultiplayerComponents() {
  SceneLoader::Register("MultiPlayerManager", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<MultiPlayerManager>();
    return true;
  });
}

}  // namespace horde
