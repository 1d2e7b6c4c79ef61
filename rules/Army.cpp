/*
 * Builds the text by which fault messages name an army entry.
 */
#include "rules/Army.h"

namespace horde::rules {

std::string ToText(const ArmyEntry& entry) {
  return std::to_string(entry.row) + "," + std::to_string(entry.column) + "," + entry.name;
}

}  // namespace horde::rules
