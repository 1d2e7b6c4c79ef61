// Decides whether a connect proves the installation's keys: the right key id, a valid
// signature, a timestamp near ours and a nonce never seen before. Holds the keys; nothing it
// returns or logs contains them.
#pragma once

#include <cstdint>
#include <string>

#include "rooms/protocol/Request.h"
#include "rooms/server/NonceCache.h"
#include "rooms/server/ServiceSettings.h"

namespace horde::rooms {

class Authenticator {
 public:
  explicit Authenticator(const ServiceSettings& settings);
  ~Authenticator();
  Authenticator(const Authenticator&) = delete;
  Authenticator& operator=(const Authenticator&) = delete;

  /// Success, or the refusal with a reason for the log in problem. A refused connect does
  /// not use up its nonce unless its signature was valid.
  ResultCode Check(const ConnectRequest& request, std::int64_t nowSeconds, std::string& problem);

 private:
  std::string appKey;
  std::string secretKey;
  std::string keyId;
  std::int64_t maxSkewSeconds;
  NonceCache nonces;
};

}  // namespace horde::rooms
