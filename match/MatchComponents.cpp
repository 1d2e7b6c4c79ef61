/*
 * Gives the scene loader one reader for each of four match component names; a reader adds its
 * component to the scene object it is handed, and only the "GameManager" one also takes settings
 * from the scene's JSON.
 */
#include "match/MatchComponents.h"

#include <nlohmann/json.hpp>

#include "match/GameController.h"
#include "match/GameManager.h"
#include "match/MatchCaptions.h"
#include "match/MatchKeyboard.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"

namespace horde {

void RegisterMatchComponents() {
  GameController::RegisterHandlers();
  SceneLoader::Register("MatchCaptions", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<MatchCaptions>();
    return true;
  });
  SceneLoader::Register("MatchKeyboard", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<MatchKeyboard>();
    return true;
  });
  SceneLoader::Register("GameController", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<GameController>();
    return true;
  });
  SceneLoader::Register("GameManager", [](SceneObject& object, const nlohmann::json& data) {
    auto& manager = object.AddComponent<GameManager>();
    // The field's present value is passed as the fallback, so scene data without "blueFlagSprite"
    // leaves the turn picture at "flag_blue".
    manager.blueFlagSprite = json_read::Value<std::string>(data, "blueFlagSprite", manager.blueFlagSprite);
    manager.redFlagSprite = json_read::Value<std::string>(data, "redFlagSprite", manager.redFlagSprite);
    return true;
  });
}

}  // namespace horde
