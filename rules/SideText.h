#pragma once
// The sides' names in the rules' text forms (positions, replays): "LeftSide" and "RightSide".

#include <optional>
#include <string_view>

#include "core/GameSide.h"

namespace horde::rules {

inline const char* SideText(GameSide side) { return side == GameSide::LeftSide ? "LeftSide" : "RightSide"; }

inline std::optional<GameSide> ParseSideText(std::string_view text) {
  if (text == "LeftSide") return GameSide::LeftSide;
  if (text == "RightSide") return GameSide::RightSide;
  return std::nullopt;
}

}  // namespace horde::rules
