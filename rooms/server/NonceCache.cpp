/*
 * Keeps digests in a set for lookup and in a queue for expiry; both must change together. Times
 * passed in should not go backwards, since expiry looks only at the front of the queue.
 */
#include "rooms/server/NonceCache.h"

#include <openssl/sha.h>

#include <cstring>

namespace horde::rooms {

namespace {
// A cryptographic digest, so that nobody can make two nonces collide on purpose.
std::array<std::uint64_t, 2> DigestOf(const std::string& nonce) {
  unsigned char hash[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size(), hash);
  std::array<std::uint64_t, 2> digest{};
  // Keeps the first 16 of the 32 hash bytes.
  std::memcpy(digest.data(), hash, sizeof digest);
  return digest;
}
}  // namespace

NonceCache::NonceCache(std::int64_t lifetimeSeconds, std::size_t capacity)
    : lifetimeSeconds(lifetimeSeconds), capacity(capacity) {}

NonceCache::Outcome NonceCache::Remember(const std::string& nonce, std::int64_t nowSeconds) {
  // Runs first, so that expired entries neither count as reused nor take up capacity.
  Expire(nowSeconds);
  const Digest digest = DigestOf(nonce);
  if (seen.count(digest)) return Outcome::Reused;
  if (seen.size() >= capacity) return Outcome::Full;
  seen.insert(digest);
  byAge.emplace_back(nowSeconds, digest);
  return Outcome::Fresh;
}

void NonceCache::Expire(std::int64_t nowSeconds) {
  // With a lifetime of 60, a nonce seen at 100 is kept through 160 and dropped at 161.
  while (!byAge.empty() && byAge.front().first + lifetimeSeconds < nowSeconds) {
    seen.erase(byAge.front().second);
    byAge.pop_front();
  }
}

}  // namespace horde::rooms
