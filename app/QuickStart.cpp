#include "app/QuickStart.h"

#include <string>
#include <vector>

#include "match/ArmyFile.h"
#include "match/SinglePlayerStart.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace horde {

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
