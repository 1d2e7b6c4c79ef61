/*
 * Both quick starts first see to it that the soldier manager holds a playable army, then hand over
 * to the start that belongs to their kind of match. The army step can replace the pieces on the
 * board, so it runs before the match begins.
 */
#include "app/QuickStart.h"

#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/TileManager.h"
#include "match/SinglePlayerStart.h"
#include "menu/MenuLogic.h"
#include "pieces/OnlineMatch.h"
#include "platform/core/Engine.h"
#include "platform/services/Log.h"
#include "rules/ArmyCheck.h"

namespace horde {

namespace {

// The saved army if it is playable, else the built-in one.
bool PlayableArmy(Engine& engine) {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return false;
  if (!rules::CheckArmy(soldiers->LocalArmy(), soldiers->Catalog()).playable) {
    std::vector<ArmyEntry> entries;
    std::string error;
    if (!ArmyFile::Read(engine.AssetsDir() + "/" + ArmyFile::DEFAULT_ARMY, entries, error)) {
      Log::Write("The built-in army could not be read: " + error);
      return false;
    }
    // The built-in army plays from memory: the store keeps only what the player saves.
    rules::Army army;
    for (const auto& entry : entries) army.entries.push_back({entry.row, entry.column, entry.name});
    // Clearing waits until the file has been read, so a failed read leaves the present pieces
    // standing. Without it the built-in army would be placed among the rejected one.
    if (auto* tiles = TileManager::Instance()) tiles->ClearTiles();
    soldiers->ClearSoldiers();
    soldiers->PlaceArmy(army);
  }
  return true;
}

}  // namespace

bool QuickStart::SinglePlayer(Engine& engine) { return PlayableArmy(engine) && SinglePlayerStart::Begin(true); }

bool QuickStart::Online(Engine& engine) {
  MenuLogic* menu = MenuLogic::Instance();
  // The army is settled first, so it may already have been replaced when a missing menu or match
  // makes this false.
  if (!PlayableArmy(engine) || !menu || !OnlineMatch::Instance()) return false;
  menu->StartGame(false);
  return true;
}

}  // namespace horde
