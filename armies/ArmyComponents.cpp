/*
 * Turns the JSON data of a scene object into its manager components. RegisterArmyComponents gives
 * the scene loader one reader for each component name, so it has to run before a scene that uses
 * these names is loaded. A reader adds its component first, then fills the fields from the data
 * and returns whether the data could be used.
 */
#include "armies/ArmyComponents.h"

#include <nlohmann/json.hpp>

#include "armies/SoldierManager.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

bool ReadSoldierManager(SceneObject& object, const nlohmann::json& data) {
  auto& manager = object.AddComponent<SoldierManager>();
  auto names = data.find("zombiePrototypes");
  // The one required key: a missing or wrong list fails the read, while an empty array passes.
  if (names == data.end() || !names->is_array()) {
    Log::Write("SoldierManager: zombiePrototypes must list the zombie template names");
    return false;
  }
  // Entries that are not text are skipped without a log line.
  for (const auto& name : *names)
    if (name.is_string()) manager.zombiePrototypeNames.push_back(name.get<std::string>());
  manager.bombPrototypeName = json_read::Value<std::string>(data, "bombPrototype", "");
  manager.enemyFlagPrototypeName = json_read::Value<std::string>(data, "enemyFlagPrototype", "");
  manager.localFlagPrototypeName = json_read::Value<std::string>(data, "localFlagPrototype", "");
  // The computer's wait before each step, by the speed chosen in the options; a speed the
  // data leaves out waits as long as Normal.
  if (auto wait = data.find("thinkingSeconds"); wait != data.end() && wait->is_object()) {
    manager.normalThinkingSeconds = json_read::Value<double>(*wait, "Normal", SoldierManager::PC_THINKING_SECONDS);
    // Normal must be read first, as it is the fallback here: with Normal at 2 and no Fast, both
    // wait 2 seconds.
    manager.fastThinkingSeconds = json_read::Value<double>(*wait, "Fast", manager.normalThinkingSeconds);
  }
  return true;
}

bool ReadSoundManager(SceneObject& object, const nlohmann::json& data) {
  auto& sounds = object.AddComponent<SoundManager>();
  // Pointers to the text fields let one loop body serve them all; a clip field left out of this
  // list is not read from the data.
  for (auto clip :
       {&SoundManager::buttonPress, &SoundManager::singlePlayerWin, &SoundManager::singlePlayerLose,
        &SoundManager::zombieBought, &SoundManager::bombBought, &SoundManager::flagBought, &SoundManager::bombExplode,
        &SoundManager::soldierSold, &SoundManager::zombieWalk, &SoundManager::zombieWalkShort, &SoundManager::zombieDie,
        &SoundManager::zombieAttack, &SoundManager::zombieCancelBomb, &SoundManager::clockTickOne,
        &SoundManager::clockTickTwo, &SoundManager::description, &SoundManager::copycat, &SoundManager::explode,
        &SoundManager::inGameMusic}) {
    // The field's own name is its key in the data and its default clip.
    const std::string field = sounds.*clip;
    sounds.*clip = json_read::Value<std::string>(data, field.c_str(), field);
  }
  return true;
}

}  // namespace

void RegisterArmyComponents() {
  SceneLoader::Register("SoldierManager", ReadSoldierManager);
  SceneLoader::Register("SoundManager", ReadSoundManager);
}

}  // namespace horde
