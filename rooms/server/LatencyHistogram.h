// How long the node took to relay moves, in fixed buckets that an operator's Prometheus sums
// across nodes. Filled and read on the serving thread only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace horde::rooms {

class LatencyHistogram {
 public:
  /// Upper bounds of the buckets, in microseconds; a last bucket takes everything above.
  static constexpr std::array<std::int64_t, 10> BOUNDS_US = {25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 50000};

  void Observe(std::chrono::nanoseconds took) {
    const std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    std::size_t bucket = 0;
    while (bucket < BOUNDS_US.size() && us > BOUNDS_US[bucket]) ++bucket;
    ++counts[bucket];
    ++count;
    sumNs += took.count();
  }

  /// Observations in bucket i alone (not cumulative); i == BOUNDS_US.size() is the overflow.
  std::uint64_t InBucket(std::size_t i) const { return counts[i]; }
  std::uint64_t Count() const { return count; }
  double SumSeconds() const { return static_cast<double>(sumNs) / 1e9; }

 private:
  std::array<std::uint64_t, BOUNDS_US.size() + 1> counts{};
  std::uint64_t count = 0;
  std::int64_t sumNs = 0;
};

}  // namespace horde::rooms
