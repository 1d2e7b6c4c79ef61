#pragma once
// The opponent's army as it arrives in the room's properties, checked before anything of it is
// built: a JSON array (or the text of one) of army entries "row,column,name" on the sender's
// home area, each a known piece, no tile twice, at most a full home area, exactly one flag.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace horde {

class SoldierManager;

class ReceivedArmy {
 public:
  /// Tiles of the home area: every entry's row and column lie within it.
  static constexpr int HOME_COLUMNS = 4;
  static constexpr std::size_t MAX_PIECES = 36;

  /// True, with the entries in `entries`, when `value` is a playable army for `soldiers`'s
  /// templates; false with the first fault in `problem` (a property value is never quoted).
  static bool Read(const nlohmann::json& value, const SoldierManager& soldiers, std::vector<std::string>& entries,
                   std::string& problem);
};

}  // namespace horde
