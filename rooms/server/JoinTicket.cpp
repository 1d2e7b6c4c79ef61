#include "rooms/server/JoinTicket.h"

#include <openssl/hmac.h>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/FairPlay.h"

namespace horde::rooms {

std::string JoinTicket::Make(std::string_view secret, std::string_view room, std::string_view user,
                             std::int64_t expires) {
  const auto key = FairPlay::FromHex(secret);
  if (!key) return {};
  // Fields end with a zero byte (never in a room id or a user name), so that no two
  // (room, user) pairs sign the same bytes.
  std::string message = "HH-ticket-v1";
  message += '\0';
  message.append(room);
  message += '\0';
  message.append(user);
  message += '\0';
  message += std::to_string(expires);
  FairPlay::Bytes mac{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key->data(), static_cast<int>(key->size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), mac.data(), &length);
  return FairPlay::Hex(mac);
}

bool JoinTicket::Holds(std::string_view secret, std::string_view room, std::string_view user, std::int64_t expires,
                       std::string_view ticket, std::int64_t now) {
  if (expires < now || expires > now + 2 * LIFETIME_SECONDS) return false;
  const std::string expected = Make(secret, room, user, expires);
  return !expected.empty() && ConnectSignature::Equal(expected, ticket);
}

}  // namespace horde::rooms
