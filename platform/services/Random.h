#pragma once
// The one generator of the game. Draws are integers in half-open ranges, made by our own
// rejection method over a 32-bit Mersenne Twister, so that the same seed gives the same draws
// on every machine and library (both devices of an online match agree). Each engine has its
// own generator, so two games in one process draw apart.

#include <cstdint>

namespace horde {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// An integer in [minInclusive, maxExclusive); minInclusive if the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// How many draws were made since the last seed (diagnostics and replays).
  static std::uint64_t DrawCount();
};

}  // namespace horde
