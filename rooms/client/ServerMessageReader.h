// Reads one frame from the room service into a ClientEvent. A pure function, apart from
// networking, so the client's understanding of the protocol can be tested directly.
#pragma once

#include <optional>
#include <string_view>

#include "rooms/client/ClientEvent.h"

namespace horde::rooms {

class ServerMessageReader {
 public:
  /// The event a frame stands for; nullopt for the hello and for anything unreadable (a
  /// service newer than this client may send notifications it does not know).
  static std::optional<ClientEvent> Read(std::string_view frame);
};

}  // namespace horde::rooms
