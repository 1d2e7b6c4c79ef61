/*
 * Compares the army on the edit board with the saved one by sorting both into tile order, and puts
 * the saved one back through the editor; without an editor nothing differs and nothing is
 * restored.
 */
#include "menu/UnsavedArmy.h"

#include <algorithm>
#include <tuple>

#include "armies/SavedStrategy.h"
#include "menu/StrategyEditor.h"
#include "platform/services/PreferenceStore.h"

namespace horde {

namespace {

std::vector<rules::ArmyEntry> ByTile(rules::Army army) {
  // Name breaks a tie on one tile. Entries placed at (2,1) then (1,3) compare as (1,3), (2,1).
  std::sort(army.entries.begin(), army.entries.end(), [](const rules::ArmyEntry& a, const rules::ArmyEntry& b) {
    return std::tie(a.row, a.column, a.name) < std::tie(b.row, b.column, b.name);
  });
  return army.entries;
}

}  // namespace

rules::Army UnsavedArmy::Saved() {
  StrategyEditor* editor = StrategyEditor::Instance();
  if (!editor) return {};
  return SavedStrategy::Accept(SavedStrategy::Read(PreferenceStore::Shared()), editor->Catalog(),
                               StrategyEditor::FALLBACK_FLAG)
      .army;
}

bool UnsavedArmy::Differs() {
  if (!StrategyEditor::Instance()) return false;
  return ByTile(StrategyEditor::BoardArmy()) != ByTile(Saved());
}

void UnsavedArmy::Restore() {
  if (StrategyEditor* editor = StrategyEditor::Instance()) editor->ReplaceArmy(Saved());
}

}  // namespace horde
