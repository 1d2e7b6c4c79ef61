// The replay guard: a nonce is refused while remembered, forgotten once no timestamp could
// still be accepted with it, and a full cache refuses rather than forgets early.
#include <gtest/gtest.h>

#include "rooms/server/NonceCache.h"

namespace horde::rooms::test {
namespace {

using Outcome = NonceCache::Outcome;

TEST(NonceCacheTest, RefusesARepeatUntilTheNonceHasExpired) {
  NonceCache cache(/*lifetimeSeconds=*/10, /*capacity=*/100);
  EXPECT_EQ(cache.Remember("nonce-a", 1000), Outcome::Fresh);
  EXPECT_EQ(cache.Remember("nonce-a", 1010), Outcome::Reused) << "still inside its lifetime";
  EXPECT_EQ(cache.Remember("nonce-b", 1010), Outcome::Fresh);
  EXPECT_EQ(cache.Remember("nonce-a", 1011), Outcome::Fresh) << "forgotten after its lifetime";
  EXPECT_EQ(cache.Size(), 2u) << "nonce-b stays, the old nonce-a went";
}

TEST(NonceCacheTest, AFullCacheRefusesNewNoncesUntilOldOnesExpire) {
  NonceCache cache(/*lifetimeSeconds=*/10, /*capacity=*/2);
  EXPECT_EQ(cache.Remember("one", 0), Outcome::Fresh);
  EXPECT_EQ(cache.Remember("two", 5), Outcome::Fresh);
  EXPECT_EQ(cache.Remember("three", 5), Outcome::Full);
  EXPECT_EQ(cache.Remember("one", 5), Outcome::Reused) << "a full cache still knows its nonces";
  EXPECT_EQ(cache.Remember("three", 11), Outcome::Fresh) << "room again once \"one\" expired";
}

}  // namespace
}  // namespace horde::rooms::test
