#pragma once
// An army as entries: each piece's tile and template name, in the order the army lists
// them. The form of the saved strategy, the army file of horde-sim and the army sent online.

#include <string>
#include <vector>

namespace horde::rules {

struct ArmyEntry {
  int row = 0;
  int column = 0;
  /// The name of the piece's template.
  std::string name;
  friend bool operator==(const ArmyEntry&, const ArmyEntry&) = default;
};

struct Army {
  std::vector<ArmyEntry> entries;
  friend bool operator==(const Army&, const Army&) = default;
};

/// The army entry text "row,column,name", e.g. "0,0,BlueFlag".
std::string ToText(const ArmyEntry& entry);

}  // namespace horde::rules
