// What the room service needs from the network: send a text frame to a connection, or close
// it. The WebSocket server implements it; tests and the fuzz target use a recording one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rooms/server/SessionId.h"

namespace horde::rooms {

/// One serialised message, shared by every connection it goes to.
using SharedText = std::shared_ptr<const std::string>;

enum class CloseReason {
  Normal,       ///< the client asked to disconnect
  Abuse,        ///< too many bad requests or failed connects
  AuthTimeout,  ///< no successful connect in time
  Shutdown,     ///< the service is stopping
};

class Outbox {
 public:
  virtual ~Outbox() = default;
  /// Queues a frame (copied, so text need only live for the call); frames to one connection
  /// leave in the order queued.
  virtual void Send(SessionId session, std::string_view text) = 0;
  /// Closes after the frames already queued have left. The service still gets Closed().
  virtual void Close(SessionId session, CloseReason reason) = 0;
};

}  // namespace horde::rooms
