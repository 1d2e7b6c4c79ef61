#pragma once
// Reading the small decimal numbers of the rules' text forms (rows, columns, ranks): one or
// two digits, no sign, no spaces. Shared by the parsers of rules/.

#include <string_view>

namespace horde::rules::detail {

inline bool ReadSmallNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 2) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace horde::rules::detail
