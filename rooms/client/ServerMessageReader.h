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
  /// The protocol version to connect with, given the service's hello frame and the newest
  /// version this client speaks: the newest both speak, 0 when they share none (or the frame
  /// is no hello; a hello without a range is a version 1 service).
  static int AgreedProtocol(std::string_view hello, int newest);
};

}  // namespace horde::rooms
