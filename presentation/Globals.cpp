#include "presentation/Globals.h"

#include "menu/SoldierBtn.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/services/Log.h"

namespace horde {

void Globals::Init() {
  stageObjects.clear();
  for (SceneObject* element : FindGameObjectsWithTag(STAGE_OBJECT_TAG)) {
    // Element names are unique per scene; a second one is a fault of the scene data and
    // never replaces the first.
    if (!stageObjects.emplace(element->Name(), element).second)
      Log::Write("Interface element " + element->Name() + " is registered twice");
  }
}

SceneObject* Globals::StageObject(const std::string& name) const {
  auto it = stageObjects.find(name);
  if (it != stageObjects.end()) return it->second;
  Log::Write("Interface element " + name + " is not in the registry");
  return nullptr;
}

}  // namespace horde

namespace horde {

std::map<std::string, SoldierBtn*> Globals::GetAllSoldierBtns() const {
  std::map<std::string, SoldierBtn*> buttons;
  for (SoldierBtn* button : FindObjectsOfType<SoldierBtn>()) {
    const PlayerSoldier* soldier = button->SoldierObject();
    if (!soldier) continue;
    // Two buttons selling one template are a fault of the scene data; the first one stays.
    if (!buttons.emplace(soldier->Object().Name(), button).second)
      Log::Write("Two shop buttons sell " + soldier->Object().Name());
  }
  return buttons;
}

}  // namespace horde
