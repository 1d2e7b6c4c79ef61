/*
 * Parsing is passed on to the rules and storing to SavedStrategy, so the text format and the key
 * layout are each defined in one place.
 */
#include "armies/ArmyFile.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "armies/SavedStrategy.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"

namespace horde {

std::string ArmyFile::StrategyKey(int row, int column) { return SavedStrategy::Key(row, column); }

bool ArmyFile::HasStoredStrategy() { return SavedStrategy::IsStored(PreferenceStore::Shared()); }

bool ArmyFile::Parse(const std::string& text, std::vector<ArmyEntry>& entries, std::string& error) {
  rules::Army army;
  const bool read = rules::ParseArmyText(text, army, error);
  // The caller's list is replaced even when parsing fails, so the return value has to be checked
  // before the entries are used. In Read, a file that cannot be opened leaves the list as it was.
  entries = std::move(army.entries);
  return read;
}

bool ArmyFile::Read(const std::string& path, std::vector<ArmyEntry>& entries, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read army file " + path;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!Parse(text.str(), entries, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void ArmyFile::StoreAsStrategy(const std::vector<ArmyEntry>& entries) {
  rules::Army army;
  for (const auto& entry : entries) army.entries.push_back({entry.row, entry.column, entry.name});
  SavedStrategy::Write(PreferenceStore::Shared(), army);
}

}  // namespace horde
