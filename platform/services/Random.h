#pragma once
// The one program-wide generator of the game. Draws are integers in half-open ranges, made
// by our own rejection method over a 32-bit Mersenne Twister, so that the same seed gives the
// same draws on every machine and library (both devices of an online match agree).

#include <cstdint>
#include <random>

namespace horde {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// An integer in [minInclusive, maxExclusive); minInclusive if the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// How many draws were made since the last seed (diagnostics and replays).
  static std::uint64_t DrawCount();

 private:
  static std::mt19937& Engine();
};

}  // namespace horde
