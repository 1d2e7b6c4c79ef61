#include "menu/NaturalOrder.h"

#include <algorithm>
#include <cctype>

namespace horde {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Compares the digit runs starting at a[i] and b[j] by value (leading zeros ignored) and
// moves both past them; 0 when equal.
int CompareNumbers(const std::string& a, std::size_t& i, const std::string& b, std::size_t& j) {
  while (i < a.size() && a[i] == '0' && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
  while (j < b.size() && b[j] == '0' && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
  std::size_t endA = i, endB = j;
  while (endA < a.size() && IsDigit(a[endA])) ++endA;
  while (endB < b.size() && IsDigit(b[endB])) ++endB;
  // A longer run without leading zeros is the larger number, however many digits it has.
  int result = endA - i < endB - j ? -1 : endA - i > endB - j ? 1 : a.compare(i, endA - i, b, j, endB - j);
  i = endA;
  j = endB;
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

}  // namespace

bool NaturalOrder::Less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      if (int order = CompareNumbers(a, i, b, j); order != 0) return order < 0;
      continue;
    }
    if (Folded(a[i]) != Folded(b[j])) return Folded(a[i]) < Folded(b[j]);
    ++i;
    ++j;
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;
}

std::vector<std::string> NaturalOrder::Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), Less);
  return names;
}

}  // namespace horde
