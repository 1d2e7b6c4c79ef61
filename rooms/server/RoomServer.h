// The room service on the network: a WebSocket server on one thread that feeds every
// connection's frames to a RoomService. This is what the horde-rooms program and a game that
// embeds the service use; the header pulls in no networking library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rooms/server/LogSink.h"
#include "rooms/server/ServiceSettings.h"

namespace horde::rooms {

class RoomServer {
 public:
  /// log receives one line per connection event; it is called on the serving thread.
  explicit RoomServer(ServiceSettings settings, LogSink log = {});
  /// Stops serving if it still does.
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Checks the settings and starts listening. False, with the reason in error (never quoting a
  /// key), when the settings are unusable or the address cannot be bound.
  bool Open(std::string& error);
  /// The port listened on once open (the one chosen by the system when the settings say 0).
  std::uint16_t Port() const;

  /// Serves on the calling thread until Stop() is called (from another thread). Opens first
  /// when Open() was not called; false with the reason when that fails.
  bool Run(std::string& error);
  /// Serves on a thread of its own and returns once listening; false with the reason.
  bool Start(std::string& error);
  /// Closes every connection (clients see "going away") and stops serving. Safe from any
  /// thread and more than once; waits for the own thread of Start().
  void Stop();

  /// Open connections and live rooms, readable from any thread.
  std::size_t ConnectionCount() const;
  std::size_t RoomCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace horde::rooms
