// The local army of SoldierManager as army entries: the saved strategy placed again when a
// match restarts, the army the match began with, and placing a whole army at once.

#include "armies/SavedStrategy.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyCheck.h"

namespace horde {

void SoldierManager::LoadStrategy() {
  const rules::PieceCatalog catalog = Catalog();
  const rules::Army stored = SavedStrategy::Read(PreferenceStore::Shared());
  // Restarting with an unplayable saved army would give a match without a flag that can
  // never end: the restart plays the army that this match began with.
  if (!rules::CheckArmy(stored, catalog).playable && !startingArmy.entries.empty()) {
    PlaceArmy(startingArmy);
    return;
  }
  PlaceArmy(SavedStrategy::Accept(stored, catalog).army);
}

void SoldierManager::RememberStartingArmy() { startingArmy = LocalArmy(); }

rules::Army SoldierManager::LocalArmy() const {
  rules::Army army;
  for (const auto& entry : localPlayerList)
    if (const PlayerSoldier* piece = entry.Get(); piece && piece->CurrentTile())
      army.entries.push_back({piece->CurrentTile()->Row(), piece->CurrentTile()->Column(), piece->PieceName()});
  return army;
}

void SoldierManager::PlaceArmy(const rules::Army& army) {
  TileManager* board = TileManager::Instance();
  if (!board) return;
  for (const rules::ArmyEntry& entry : army.entries) {
    PlayerSoldier* prototype = FindPrototype(entry.name);
    Tile* tile = board->TileAt(entry.row, entry.column);
    if (prototype && tile) PlaceSoldier(*tile, *prototype, false);
  }
}

}  // namespace horde
