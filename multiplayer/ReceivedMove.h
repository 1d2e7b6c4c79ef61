#pragma once
// An opponent's move as it arrives from the room service, checked before it touches anything:
// four whole-number coordinates on the board and a drawn rank of 0 to 15 if any, then the
// rules' check on the match's position (a zombie of the side to move, a reachable target, a
// drawn rank exactly when a copycat attacks).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace horde {

class Tile;
class Zombie;

struct ReceivedMove {
  /// A copycat's draw lies in 0 up to, not including, this.
  static constexpr int RANK_DRAWS = 16;

  Zombie* zombie = nullptr;
  Tile* target = nullptr;
  std::optional<int> randomRank;

  /// The move of `message` (an object holding "oldTileRow") on the board now; nullopt with
  /// the fault in `problem` when it cannot be played.
  static std::optional<ReceivedMove> Read(const nlohmann::json& message, std::string& problem);
};

}  // namespace horde
