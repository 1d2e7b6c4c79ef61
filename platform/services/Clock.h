#pragma once
// The wall clock as the game uses it: the millisecond part of now (seeds), and the UTC time
// in ticks of 100 ns since 0001-01-01 (the online opponent's name suffix).

#include <cstdint>

namespace horde {

class Clock {
 public:
  /// 0 to 999.
  static int Millisecond();
  static std::int64_t UtcTicks();
  /// Ticks of a given Unix time in nanoseconds (for tests).
  static std::int64_t TicksFromUnixNanoseconds(std::int64_t unixNanoseconds);
};

}  // namespace horde
