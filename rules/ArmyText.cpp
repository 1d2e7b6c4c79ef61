/*
 * Turns army text into entries and back, and finds the line an entry came from so that a message
 * can quote it. Parsing and both line lookups go through ForEachEntryLine, so they agree on which
 * lines are entries and how lines are numbered; a change to the skipping rule belongs there.
 * Nothing is kept between calls. Checks here concern only form, home area and repeated tiles.
 */
#include "rules/ArmyText.h"

#include <array>
#include <cstdint>

#include "core/Utf8.h"
#include "rules/Square.h"
#include "rules/TextNumbers.h"

namespace horde::rules {

namespace {

// Compares against ASCII ranges, so the locale plays no part and a byte of a multi-byte character
// is refused.
bool IsPieceName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Dropping '\r' here is what lets files with Windows line ends parse.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The lines of `text` that hold entries, each with its number, in order, until `visit`
// returns false.
template <typename Visit>
void ForEachEntryLine(std::string_view text, Visit visit) {
  text = WithoutByteOrderMark(text);
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (!visit(line, number)) return;
  }
}

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view MARK = "\xEF\xBB\xBF";
  return text.substr(0, MARK.size()) == MARK ? text.substr(MARK.size()) : text;
}

std::string Excerpt(std::string_view line) {
  std::string excerpt;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < line.size(); ++characters) {
    // Tested before the next character is read, so a line of exactly 40 characters gets no "...".
    if (characters == EXCERPT_CHARACTERS) return excerpt + "...";
    std::uint32_t point = 0;
    const std::size_t length = Utf8CharacterLength(line, at, point);
    const bool control = point < 0x20 || (point >= 0x7f && point < 0xa0);
    if (length == 0 || control)
      excerpt += '?';
    else
      excerpt.append(line, at, length);
    // A malformed byte has length 0; stepping over it by one keeps the loop moving.
    at += length == 0 ? 1 : length;
  }
  return excerpt;
}

// Gives 0 when the text has no entry lines at all.
int LineOfEntry(std::string_view text, int index) {
  int found = 0;
  ForEachEntryLine(text, [&](std::string_view, int number) {
    found = number;
    return index-- > 0;
  });
  return found;
}

std::string QuotedLineOfEntry(std::string_view text, int index) {
  std::string quoted = "the end of the file";
  ForEachEntryLine(text, [&](std::string_view line, int number) {
    if (index-- > 0) return true;
    quoted = "line " + std::to_string(number) + " \"" + Excerpt(line) + "\"";
    return false;
  });
  return quoted;
}

// Stops at the first bad line, leaving the entries before it in `army`; on success `error` is left
// untouched.
bool ParseArmyText(std::string_view text, Army& army, std::string& error) {
  army.entries.clear();
  std::array<bool, SQUARES> used{};
  bool ok = true;
  ForEachEntryLine(text, [&](std::string_view line, int number) {
    const std::string where = "line " + std::to_string(number) + " \"" + Excerpt(line) + "\": ";
    std::vector<std::string_view> items;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      items.push_back(Trimmed(line.substr(from, comma == std::string_view::npos ? line.npos : comma - from)));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    // A trailing comma makes no empty fourth item, as a line split at commas reads it.
    if (items.size() > 1 && items.back().empty() && line.back() == ',') items.pop_back();
    // "0,0,Bomb," still passes with three items, while "0,0," is down to two and fails.
    if (items.size() != 3) {
      error = where + "expected row,column,name";
      ok = false;
      return false;
    }
    ArmyEntry entry;
    // Must come before the lookup in `used`, which the tile indexes.
    if (!detail::ReadSmallNumber(items[0], entry.row) || !detail::ReadSmallNumber(items[1], entry.column) ||
        entry.row >= ROWS || entry.column >= HOME_COLUMNS) {
      error = where + "the tile is not on the home area (rows 0 to 8, columns 0 to 3)";
      ok = false;
      return false;
    }
    if (!IsPieceName(items[2])) {
      error = where + "a piece name is letters and digits only";
      ok = false;
      return false;
    }
    bool& taken = used[Square(entry.row, entry.column).Index()];
    if (taken) {
      error = where + "the tile already holds a piece";
      ok = false;
      return false;
    }
    taken = true;
    entry.name = std::string(items[2]);
    army.entries.push_back(std::move(entry));
    return true;
  });
  return ok;
}

std::string ToArmyText(const Army& army) {
  std::string text;
  for (const ArmyEntry& entry : army.entries) text += ToText(entry) + "\n";
  return text;
}

}  // namespace horde::rules
