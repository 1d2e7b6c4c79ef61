#include "armies/ArmyFile.h"

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "armies/SavedStrategy.h"
#include "board/BoardTags.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// The home area: every row, columns 0 to the last home column.
constexpr int HOME_COLUMNS = BoardTags::LAST_HOME_COLUMN + 1;

bool IsPieceName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool ReadNumber(const std::string& item, int& value) {
  if (item.empty() || item.size() > 2) return false;
  value = 0;
  for (char c : item) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string ArmyFile::StrategyKey(int row, int column) { return SavedStrategy::Key(row, column); }

bool ArmyFile::HasStoredStrategy() { return SavedStrategy::IsStored(PreferenceStore::Shared()); }

bool ArmyFile::Parse(const std::string& text, std::vector<ArmyEntry>& entries, std::string& error) {
  entries.clear();
  std::set<std::pair<int, int>> used;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + " \"" + line + "\": ";
    std::vector<std::string> items;
    std::istringstream fields(line);
    for (std::string item; std::getline(fields, item, ',');) items.push_back(Trimmed(item));
    if (items.size() != 3) {
      error = where + "expected row,column,name";
      return false;
    }
    ArmyEntry entry;
    if (!ReadNumber(items[0], entry.row) || !ReadNumber(items[1], entry.column) || entry.row >= Globals::ROWS ||
        entry.column >= HOME_COLUMNS) {
      error = where + "the tile is not on the home area (rows 0 to 8, columns 0 to 3)";
      return false;
    }
    if (!IsPieceName(items[2])) {
      error = where + "a piece name is letters and digits only";
      return false;
    }
    if (!used.insert({entry.row, entry.column}).second) {
      error = where + "the tile already holds a piece";
      return false;
    }
    entry.name = items[2];
    entries.push_back(std::move(entry));
  }
  return true;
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
