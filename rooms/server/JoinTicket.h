// The ticket a node of a cluster hands a player it redirects to the node of a room: an
// HMAC-SHA256 with the cluster's ticket secret over the room, the user and an expiry. The
// room's node takes it as proof that the lobby sent this player to this room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace horde::rooms {

class JoinTicket {
 public:
  /// How long a ticket holds: enough to connect to the other node and ask again.
  static constexpr std::int64_t LIFETIME_SECONDS = 60;

  /// 64 lower-case hex characters. secret in settings form (64 hex characters).
  static std::string Make(std::string_view secret, std::string_view room, std::string_view user, std::int64_t expires);
  /// True for a ticket Make gave for exactly this room, user and expiry, not yet expired at now.
  static bool Holds(std::string_view secret, std::string_view room, std::string_view user, std::int64_t expires,
                    std::string_view ticket, std::int64_t now);
};

}  // namespace horde::rooms
