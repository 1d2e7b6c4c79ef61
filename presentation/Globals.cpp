#include "presentation/Globals.h"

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
