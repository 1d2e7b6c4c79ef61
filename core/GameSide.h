#pragma once
// The two halves of the board and the players who play them. LeftSide shows in blue and
// RightSide in red everywhere.

namespace horde {

enum class GameSide { LeftSide = 0, RightSide = 1 };

/// The other side.
constexpr GameSide Opposite(GameSide side) {
  return side == GameSide::LeftSide ? GameSide::RightSide : GameSide::LeftSide;
}

}  // namespace horde
