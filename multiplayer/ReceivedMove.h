#pragma once
// An opponent's move as it arrives from the room service, read before it touches anything:
// four whole-number coordinates on the board and a drawn rank of 0 to 15 if any. The reader
// looks at the message alone; the rules then check the move on the match's position where it
// is played (SoldierManager::PlayReceivedMove), the one way a received move reaches the match.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/Combat.h"
#include "rules/Move.h"

namespace horde {

struct ReceivedMove {
  rules::Move move;
  /// The copycat's rank the sender drew, or rules::NO_DRAW.
  int draw = rules::NO_DRAW;

  /// The move of `message` (an object holding "oldTileRow"); nullopt with the fault in
  /// `problem` when it is not one.
  static std::optional<ReceivedMove> Read(const nlohmann::json& message, std::string& problem);
};

}  // namespace horde
