#pragma once
// Where a computer level draws its choices from: the game's generator in a match, a seeded
// generator in searches, tests and benchmarks, so that the same seed gives the same moves.

namespace horde::computer {

class Chance {
 public:
  virtual ~Chance() = default;
  /// An integer in [low, high); `low` when the range is empty.
  virtual int Range(int low, int high) = 0;
};

}  // namespace horde::computer
