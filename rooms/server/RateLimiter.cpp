/*
 * Refills the balance from the time passed between calls, so no timer is needed, and charges one
 * token for each granted request.
 */
#include "rooms/server/RateLimiter.h"

#include <algorithm>

namespace horde::rooms {

RateLimiter::RateLimiter(double perSecond, double burst, Clock::time_point now)
    : perSecond(static_cast<float>(perSecond)),
      burst(static_cast<float>(burst)),
      tokens(static_cast<float>(burst)),
      last(now) {}

bool RateLimiter::Allow(Clock::time_point now) {
  const std::chrono::duration<float> elapsed = now - last;
  last = now;
  // At 5 per second, 0.5 s adds 2.5 tokens; burst caps the sum.
  tokens = std::min(burst, tokens + elapsed.count() * perSecond);
  if (tokens < 1) return false;
  tokens -= 1;
  return true;
}

}  // namespace horde::rooms
