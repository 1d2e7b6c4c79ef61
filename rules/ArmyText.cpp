#include "rules/ArmyText.h"

#include <array>

#include "rules/Square.h"
#include "rules/TextNumbers.h"

namespace horde::rules {

namespace {

bool IsPieceName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool ParseArmyText(std::string_view text, Army& army, std::string& error) {
  army.entries.clear();
  std::array<bool, SQUARES> used{};
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number) + " \"" + std::string(line) + "\": ";
    std::vector<std::string_view> items;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      items.push_back(Trimmed(line.substr(from, comma == std::string_view::npos ? line.npos : comma - from)));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    // A trailing comma makes no empty fourth item, as a line split at commas reads it.
    if (items.size() > 1 && items.back().empty() && line.back() == ',') items.pop_back();
    if (items.size() != 3) {
      error = where + "expected row,column,name";
      return false;
    }
    ArmyEntry entry;
    if (!detail::ReadSmallNumber(items[0], entry.row) || !detail::ReadSmallNumber(items[1], entry.column) ||
        entry.row >= ROWS || entry.column >= HOME_COLUMNS) {
      error = where + "the tile is not on the home area (rows 0 to 8, columns 0 to 3)";
      return false;
    }
    if (!IsPieceName(items[2])) {
      error = where + "a piece name is letters and digits only";
      return false;
    }
    bool& taken = used[Square(entry.row, entry.column).Index()];
    if (taken) {
      error = where + "the tile already holds a piece";
      return false;
    }
    taken = true;
    entry.name = std::string(items[2]);
    army.entries.push_back(std::move(entry));
  }
  return true;
}

std::string ToArmyText(const Army& army) {
  std::string text;
  for (const ArmyEntry& entry : army.entries) text += ToText(entry) + "\n";
  return text;
}

}  // namespace horde::rules
