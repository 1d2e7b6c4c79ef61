#pragma once
// A small seeded generator for the computer levels: the same seed gives the same draws on
// every machine and standard library (integer arithmetic only), it is cheap to copy, and its
// Range is not virtual where a search calls it in its inner loop.

#include <cstdint>

#include "rules/computer/Chance.h"

namespace horde::computer {

class SeededChance final : public Chance {
 public:
  explicit SeededChance(std::uint64_t seed) : state_(seed) {}

  /// The next 64 bits (SplitMix64).
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  /// An integer in [low, high) by rejection, so every value is equally likely; `low` when the
  /// range is empty.
  int Range(int low, int high) override { return Draw(low, high); }
  int Draw(int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do draw = Next();
    while (draw >= limit);
    return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
  }

 private:
  std::uint64_t state_;
};

}  // namespace horde::computer
