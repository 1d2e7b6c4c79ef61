/*
 * Connects the names used in scene data to the menu's classes. It first registers the control
 * handlers, then one reader for each component, which adds the component to the object being built
 * and returns whether that worked. Most readers ignore their data; those of DisabledHint and
 * SoldierBtn copy values from it. All of this has to run before a scene that uses these names is
 * loaded.
 */
#include "menu/MenuComponents.h"

#include <nlohmann/json.hpp>

#include "menu/ArmiesPanel.h"
#include "menu/DisabledHint.h"
#include "menu/EditorKeyboard.h"
#include "menu/MenuController.h"
#include "menu/MenuLogic.h"
#include "menu/ReplayViewer.h"
#include "menu/ReplaysPanel.h"
#include "menu/SoldierBtn.h"
#include "menu/StrategyEditor.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"

namespace horde {

void RegisterMenuComponents() {
  MenuController::RegisterHandlers();
  ArmiesPanel::RegisterHandlers();
  ReplaysPanel::RegisterHandlers();
  ReplayViewer::RegisterHandlers();
  SceneLoader::Register("ReplaysPanel", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<ReplaysPanel>();
    return true;
  });
  SceneLoader::Register("ReplayViewer", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<ReplayViewer>();
    return true;
  });
  SceneLoader::Register("ArmiesPanel", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<ArmiesPanel>();
    return true;
  });
  SceneLoader::Register("DisabledHint", [](SceneObject& object, const nlohmann::json& data) {
    // AddComponent returns the new component, so its hint is filled in right here.
    object.AddComponent<DisabledHint>().hint = json_read::Value<std::string>(data, "hint", "");
    return true;
  });
  SceneLoader::Register("MenuLogic", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<MenuLogic>();
    return true;
  });
  SceneLoader::Register("MenuController", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<MenuController>();
    return true;
  });
  SceneLoader::Register("StrategyEditor", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<StrategyEditor>();
    return true;
  });
  SceneLoader::Register("EditorKeyboard", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<EditorKeyboard>();
    return true;
  });
  SceneLoader::Register("SoldierBtn", [](SceneObject& object, const nlohmann::json& data) {
    // Templates are built before the scene's objects, so the one named here already exists.
    SceneObject* soldierTemplate = FindTemplate(json_read::Value<std::string>(data, "soldierObject", ""));
    PlayerSoldier* soldier = soldierTemplate ? soldierTemplate->GetComponent<PlayerSoldier>() : nullptr;
    // Covers both an unknown template and one without a PlayerSoldier. Returning before
    // AddComponent keeps a shop button without a piece out of the scene.
    if (!soldier) return false;
    auto& button = object.AddComponent<SoldierBtn>();
    // The reference points at the piece of the template itself; no copy is made here.
    button.soldierObject = Ref<PlayerSoldier>(soldier);
    button.dragSprite = json_read::Value<std::string>(data, "dragSprite", "");
    return true;
  });
}

}  // namespace horde
