#include "app/QuickStart.h"

#include <string>
#include <vector>

#include "match/ArmyFile.h"
#include "match/SinglePlayerStart.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

namespace horde {

namespace {
// Any stored piece on the home area means the player has saved an army of their own.
bool HasSavedArmy() {
  auto& store = PreferenceStore::Shared();
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      if (!store.GetString(std::to_string(row) + "," + std::to_string(column), "").empty()) return true;
  return false;
}
}  // namespace

bool QuickStart::SinglePlayer(Engine& engine) {
  if (!HasSavedArmy()) {
    std::vector<ArmyEntry> army;
    std::string error;
    if (!ArmyFile::Read(engine.AssetsDir() + "/" + ArmyFile::DEFAULT_ARMY, army, error)) {
      Log::Write("The built-in army could not be read: " + error);
      return false;
    }
    ArmyFile::StoreAsStrategy(army);
  }
  // The menu's objects wake in the first frame; the start needs the board and army managers.
  engine.RunFrame(0);
  return SinglePlayerStart::Begin(true);
}

}  // namespace horde
