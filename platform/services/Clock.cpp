/*
 * Reads the system clock and converts Unix time to ticks counted from year 1 by adding a fixed day
 * offset.
 */
#include "platform/services/Clock.h"

#include <chrono>

namespace horde {

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t DAYS_TO_UNIX_EPOCH = 719162;
constexpr std::int64_t TICKS_PER_DAY = 864'000'000'000;

int Clock::Millisecond() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

std::int64_t Clock::TicksFromUnixNanoseconds(std::int64_t unixNanoseconds) {
  // One second, 1,000,000,000 ns, adds 10,000,000 ticks to the epoch's 621,355,968,000,000,000.
  // Division drops any remainder: 250 ns gives 2 ticks.
  return DAYS_TO_UNIX_EPOCH * TICKS_PER_DAY + unixNanoseconds / 100;
}

std::int64_t Clock::UtcTicks() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return TicksFromUnixNanoseconds(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace horde
