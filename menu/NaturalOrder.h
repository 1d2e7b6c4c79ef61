#pragma once
// The order a player expects of names with numbers in them: "army2" before "army10". The
// edit screen's lists (saved armies, army files) sort by it.

#include <string>
#include <vector>

namespace horde {

class NaturalOrder {
 public:
  /// Whether `a` comes before `b`: runs of digits compare by their value, other characters
  /// by their letter with case set aside (the exact bytes decide between equal ones, so the
  /// order is total).
  static bool Less(const std::string& a, const std::string& b);
  /// `names` in that order.
  static std::vector<std::string> Sorted(std::vector<std::string> names);
};

}  // namespace horde
