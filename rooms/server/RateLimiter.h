// A token bucket per connection: a client may send a burst of requests at once and then a
// steady number per second. Keeps a misbehaving client from starving the others.
#pragma once

#include <chrono>

namespace horde::rooms {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst, Clock::time_point now);

  /// Takes one request's token; false when the connection is over its rate.
  bool Allow(Clock::time_point now);

 private:
  float perSecond;
  float burst;
  float tokens;
  Clock::time_point last;
};

}  // namespace horde::rooms
