/*
 * Checks an army that came from the opponent and turns it into a list of "row,column,name"
 * entries. Read tests the form of the entries one by one and stops at the first problem, then
 * rebuilds the accepted ones as a rules::Army for CheckArmy. Ranks and prices for that second pass
 * come from the local prototypes, not from the received text.
 */
#include "multiplayer/ReceivedArmy.h"

#include <charconv>
#include <set>
#include <utility>

#include "armies/SoldierManager.h"
#include "core/GameConstants.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "rules/ArmyCheck.h"

namespace horde {

namespace {

// A decimal number without sign or leading zeros, as army entries write them.
bool ReadNumber(const std::string& text, int& number) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Parsing must use up the whole text: "3x" yields 3 but stops early and is refused, and a value
  // too large for int sets the error.
  return error == std::errc() && end == text.data() + text.size();
}

bool IsPieceName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

rules::PieceType TypeOf(const PlayerSoldier& piece) {
  // Zombie is the fallback for a piece that is neither a Bomb nor a Flag.
  rules::PieceKind kind = rules::PieceKind::Zombie;
  if (dynamic_cast<const Bomb*>(&piece)) kind = rules::PieceKind::Bomb;
  if (dynamic_cast<const Flag*>(&piece)) kind = rules::PieceKind::Flag;
  return {piece.Object().Name(), kind, piece.Rank(), piece.Price()};
}

// The templates the opponent may name: its own flag is named as the local one ("BlueFlag").
rules::PieceCatalog CatalogOf(const SoldierManager& soldiers) {
  rules::PieceCatalog catalog;
  if (soldiers.localFlagPrototype) catalog.Add(TypeOf(*soldiers.localFlagPrototype));
  if (soldiers.bombPrototype) catalog.Add(TypeOf(*soldiers.bombPrototype));
  for (const auto& zombie : soldiers.zombiePrototypes)
    if (zombie) catalog.Add(TypeOf(*zombie));
  return catalog;
}

}  // namespace

bool ReceivedArmy::Read(const nlohmann::json& value, const SoldierManager& soldiers, std::vector<std::string>& entries,
                        std::string& problem) {
  // After a failure the list may still hold the entries accepted before it, so it counts only when
  // the result is true.
  entries.clear();
  nlohmann::json army = value;
  // With exceptions off, malformed JSON gives a discarded value, which the array test below
  // refuses.
  if (value.is_string()) army = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
  // The comma operator stores the reason first and then returns false.
  if (!army.is_array()) return problem = "the army is not a list of entries", false;
  if (army.size() > MAX_PIECES) return problem = "the army has more than 36 pieces", false;
  std::set<std::pair<int, int>> tiles;
  int flags = 0;
  for (const auto& item : army) {
    if (!item.is_string()) return problem = "an army entry is not a text", false;
    const std::string entry = item.get<std::string>();
    const auto first = entry.find(',');
    const auto second = first == std::string::npos ? first : entry.find(',', first + 1);
    // Exactly two commas are required. In "3,1,Bomb" they stand at 1 and 3, so the name starts at
    // 4.
    if (second == std::string::npos || entry.find(',', second + 1) != std::string::npos)
      return problem = "an army entry does not have three fields", false;
    int row = 0;
    int column = 0;
    const std::string name = entry.substr(second + 1);
    if (!ReadNumber(entry.substr(0, first), row) || !ReadNumber(entry.substr(first + 1, second - first - 1), column))
      return problem = "an army entry's row or column is not a number", false;
    if (row < 0 || row >= GameConstants::ROWS || column < 0 || column >= HOME_COLUMNS)
      return problem = "an army entry lies outside the home area", false;
    // insert reports false in second when the row and column pair is already in the set.
    if (!tiles.insert({row, column}).second) return problem = "two army entries share a tile", false;
    const PlayerSoldier* piece = IsPieceName(name) ? soldiers.FindPrototype(name) : nullptr;
    if (!piece) return problem = "an army entry names no known piece", false;
    if (dynamic_cast<const Flag*>(piece)) ++flags;
    entries.push_back(entry);
  }
  if (flags != 1) return problem = "the army does not have exactly one flag", false;
  // The limits every army is held to: budget, bombs, sappers, enough pieces.
  rules::Army checked;
  for (const std::string& entry : entries) {
    const auto first = entry.find(',');
    const auto second = entry.find(',', first + 1);
    // stoi cannot throw here, because ReadNumber has already accepted both fields as ints.
    checked.entries.push_back({std::stoi(entry.substr(0, first)),
                               std::stoi(entry.substr(first + 1, second - first - 1)), entry.substr(second + 1)});
  }
  const rules::ArmyVerdict verdict = rules::CheckArmy(checked, CatalogOf(soldiers));
  if (!verdict.playable) return problem = "the army check refused it: " + verdict.fault, false;
  return true;
}

}  // namespace horde
