/*
 * Checks a connect in a fixed order: key id, signature, timestamp, nonce. The nonce comes last
 * because Remember stores it, so connects without a valid signature cannot fill the cache.
 */
#include "rooms/server/Authenticator.h"

#include <openssl/crypto.h>

#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms {

// With a skew of 30, a timestamp 30 s ahead stays acceptable for 60 s, so its nonce must be kept
// that long.
Authenticator::Authenticator(const ServiceSettings& settings)
    : appKey(settings.appKey),
      secretKey(settings.secretKey),
      keyId(ConnectSignature::KeyId(settings.appKey)),
      maxSkewSeconds(settings.maxClockSkewSeconds),
      // A nonce older than twice the skew cannot come with an acceptable timestamp again.
      nonces(2 * std::int64_t{settings.maxClockSkewSeconds}, settings.maxNonces) {}

Authenticator::~Authenticator() {
  // A plain memset just before destruction could be optimised away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(appKey.data(), appKey.size());
  OPENSSL_cleanse(secretKey.data(), secretKey.size());
}

ResultCode Authenticator::Check(const ConnectRequest& request, std::int64_t nowSeconds, std::string& problem) {
  if (!ConnectSignature::Equal(request.keyId, keyId)) {
    problem = "unknown application key";
    return ResultCode::AuthFailed;
  }
  const auto expected = ConnectSignature::Sign(appKey, secretKey, request.user, request.timestamp, request.nonce);
  if (!ConnectSignature::Equal(request.signature, expected)) {
    problem = "bad signature";
    return ResultCode::AuthFailed;
  }
  // Both ends are inclusive: with a skew of 30, a difference of exactly 30 s passes.
  if (request.timestamp < nowSeconds - maxSkewSeconds || request.timestamp > nowSeconds + maxSkewSeconds) {
    problem = "timestamp " + std::to_string(request.timestamp - nowSeconds) + " s off";
    return ResultCode::StaleTimestamp;
  }
  switch (nonces.Remember(request.nonce, nowSeconds)) {
    case NonceCache::Outcome::Fresh:
      return ResultCode::Success;
    case NonceCache::Outcome::Reused:
      problem = "nonce reused";
      return ResultCode::NonceReused;
    case NonceCache::Outcome::Full:
      problem = "too many recent connects";
      return ResultCode::LimitReached;
  }
  // Falls back to a refusal should the outcome match no case.
  return ResultCode::AuthFailed;
}

}  // namespace horde::rooms
