#pragma once
// The room service run inside the game's process, so that two windows on one machine pair with
// no set-up: the first copy of the game to need it serves 127.0.0.1 at the settings' port with
// the settings' keys; a later copy finds the port taken and uses that copy's service.

#include <cstdint>
#include <string>

namespace horde {

class EmbeddedRoomService {
 public:
  enum class Outcome {
    Serving,    ///< this process serves the port (started now or before)
    OtherCopy,  ///< the port cannot be bound and something listens there: another copy of the
                ///< game, as far as we can tell
    Unusable,   ///< the keys cannot serve, or the port cannot be served (in use by a socket that
                ///< does not listen, a privileged port ...); `error` names the reason
  };

  /// Serves 127.0.0.1:port with the keys unless this process already does. `error` tells why
  /// when the outcome is not Serving (never quoting a key).
  static Outcome Ensure(int port, const std::string& appKey, const std::string& secretKey, std::string& error);
  /// The port this process serves, 0 if none.
  static std::uint16_t ServingPort();
  /// Stops the service of this process, if any (program end, tests).
  static void Stop();
};

}  // namespace horde
