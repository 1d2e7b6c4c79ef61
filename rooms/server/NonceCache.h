// Remembers the nonces of recent connects so that a connect captured on the wire cannot be
// replayed. A nonce needs keeping only as long as its timestamp would still be accepted.
// Each is kept as a 128-bit digest, so that ten thousand connects cost little memory.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

namespace horde::rooms {

class NonceCache {
 public:
  enum class Outcome { Fresh, Reused, Full };

  /// Keeps each nonce for lifetimeSeconds, and at most capacity of them.
  NonceCache(std::int64_t lifetimeSeconds, std::size_t capacity);

  /// Records a nonce seen at nowSeconds. Reused if it is still remembered; Full when the cache
  /// holds capacity live nonces (the connect must be refused: forgetting one early would
  /// open a replay window).
  Outcome Remember(const std::string& nonce, std::int64_t nowSeconds);

  std::size_t Size() const { return seen.size(); }

 private:
  using Digest = std::array<std::uint64_t, 2>;
  struct DigestHash {
    std::size_t operator()(const Digest& digest) const { return digest[0]; }
  };

  void Expire(std::int64_t nowSeconds);

  std::int64_t lifetimeSeconds;
  std::size_t capacity;
  std::unordered_set<Digest, DigestHash> seen;
  std::deque<std::pair<std::int64_t, Digest>> byAge;  // oldest first
};

}  // namespace horde::rooms
