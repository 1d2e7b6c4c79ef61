/*
 * Armies pass between memory and the preference store here. Read gathers whatever has the form of
 * a tile key without judging it, and Accept then filters such an army through the rules check.
 * Write replaces the stored army as a whole, using Read to find keys outside the home columns.
 */
#include "armies/SavedStrategy.h"

#include <algorithm>
#include <optional>

#include "core/GameConstants.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyCheck.h"
#include "rules/Square.h"

namespace horde {

namespace {

// A number of a strategy key: decimal digits, no sign, no leading zero, at most two digits.
std::optional<int> KeyNumber(const std::string& text) {
  // "8" and "35" pass, while "08" and "100" do not. Refusing leading zeros leaves one spelling per
  // number, the one Key produces, so a tile cannot turn up twice in Read and Write can rebuild the
  // key it deletes.
  if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The tile a key stands for, when it has the form of a strategy key.
std::optional<rules::Square> TileOfKey(const std::string& key) {
  // The split is at the first comma; "1,2,3" leaves "2,3" for the column, which KeyNumber refuses.
  const auto comma = key.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto row = KeyNumber(key.substr(0, comma));
  const auto column = KeyNumber(key.substr(comma + 1));
  if (!row || !column) return std::nullopt;
  return rules::Square(*row, *column);
}

bool HasFlag(const rules::Army& army, const rules::PieceCatalog& catalog) {
  return std::any_of(army.entries.begin(), army.entries.end(), [&](const rules::ArmyEntry& entry) {
    // A name the catalog does not know counts as no flag.
    const rules::PieceType* type = catalog.Find(entry.name);
    return type && type->kind == rules::PieceKind::Flag;
  });
}

bool IsTaken(const rules::Army& army, int row, int column) {
  return std::any_of(army.entries.begin(), army.entries.end(),
                     [&](const rules::ArmyEntry& entry) { return entry.row == row && entry.column == column; });
}

}  // namespace

std::string SavedStrategy::Key(int row, int column) { return std::to_string(row) + "," + std::to_string(column); }

rules::Army SavedStrategy::Read(const PreferenceStore& store) {
  rules::Army army;
  // Only keys that begin with a digit can be strategy keys.
  for (char digit = '0'; digit <= '9'; ++digit) {
    for (const std::string& key : store.KeysStartingWith(std::string(1, digit))) {
      const auto tile = TileOfKey(key);
      if (!tile) continue;
      const std::string name = store.GetString(key, "");
      if (!name.empty()) army.entries.push_back({tile->row, tile->column, name});
    }
  }
  // Sorting by number puts 2,0 before 10,0, where text order would do the opposite. The order
  // matters to Accept, which favours earlier entries when a limit is reached.
  std::stable_sort(army.entries.begin(), army.entries.end(), [](const rules::ArmyEntry& a, const rules::ArmyEntry& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return army;
}

bool SavedStrategy::IsStored(const PreferenceStore& store) {
  for (int row = 0; row < GameConstants::ROWS; ++row)
    for (int column = 0; column < rules::HOME_COLUMNS; ++column)
      if (!store.GetString(Key(row, column), "").empty()) return true;
  return false;
}

bool SavedStrategy::Write(PreferenceStore& store, const rules::Army& army) {
  return store.InTransaction([&] {
    // Read returns its own list, so deleting keys does not disturb the loop.
    for (const rules::ArmyEntry& entry : Read(store).entries)
      if (entry.column >= rules::HOME_COLUMNS) store.DeleteKey(Key(entry.row, entry.column));
    // Blanking comes before the entries are written; the other way round it would wipe them. If
    // two entries name the same tile, the later one stays.
    for (int row = 0; row < GameConstants::ROWS; ++row)
      for (int column = 0; column < rules::HOME_COLUMNS; ++column) store.SetString(Key(row, column), "");
    for (const rules::ArmyEntry& entry : army.entries) store.SetString(Key(entry.row, entry.column), entry.name);
  });
}

SavedStrategy::Accepted SavedStrategy::Accept(const rules::Army& stored, const rules::PieceCatalog& catalog,
                                              const std::string& fallbackFlag) {
  Accepted accepted;
  for (const rules::ArmyEntry& entry : stored.entries) {
    accepted.army.entries.push_back(entry);
    // The kept army is checked again after each addition, so a fault belongs to the entry just
    // added. With six bombs allowed, a seventh is taken out again and the entries after it still
    // get their turn.
    const rules::ArmyVerdict verdict = rules::CheckArmy(accepted.army, catalog);
    if (verdict.valid) continue;
    accepted.army.entries.pop_back();
    accepted.skipped.push_back(verdict.fault);
  }
  if (fallbackFlag.empty() || HasFlag(accepted.army, catalog)) return accepted;
  for (int row = 0; row < GameConstants::ROWS; ++row)
    for (int column = 0; column < rules::HOME_COLUMNS; ++column)
      if (!IsTaken(accepted.army, row, column)) {
        accepted.army.entries.push_back({row, column, fallbackFlag});
        if (!rules::CheckArmy(accepted.army, catalog).valid) accepted.army.entries.pop_back();
        return accepted;
      }
  return accepted;
}

}  // namespace horde
