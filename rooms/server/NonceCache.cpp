#include "rooms/server/NonceCache.h"

namespace horde::rooms {

NonceCache::NonceCache(std::int64_t lifetimeSeconds, std::size_t capacity)
    : lifetimeSeconds(lifetimeSeconds), capacity(capacity) {}

NonceCache::Outcome NonceCache::Remember(const std::string& nonce, std::int64_t nowSeconds) {
  Expire(nowSeconds);
  if (seen.count(nonce)) return Outcome::Reused;
  if (seen.size() >= capacity) return Outcome::Full;
  seen.insert(nonce);
  byAge.emplace_back(nowSeconds, nonce);
  return Outcome::Fresh;
}

void NonceCache::Expire(std::int64_t nowSeconds) {
  while (!byAge.empty() && byAge.front().first + lifetimeSeconds < nowSeconds) {
    seen.erase(byAge.front().second);
    byAge.pop_front();
  }
}

}  // namespace horde::rooms
