// The clients of the room service load generator: pairs of authenticated WebSocket clients,
// each pair in a room of its own, playing moves back and forth (the next mover answers each
// relayed move) on a few network threads. Only LoadFleet.cpp includes Beast.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rooms/protocol/ServicePort.h"

namespace horde::rooms::load {

struct LoadSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = DEFAULT_SERVICE_PORT;
  std::string appKey;
  std::string secretKey;
  int rooms = 1000;             ///< pairs of clients; the fleet opens twice as many connections
  int movesPerRoom = 200;       ///< moves of both players together
  int threads = 4;              ///< network threads of the generator
  double moveDelaySeconds = 0;  ///< 0: answer a move at once; else wait this long first
  int openWindow = 256;         ///< connections being opened at once
  int protocol = 2;             ///< the protocol version the clients connect with
};

class LoadFleet {
 public:
  explicit LoadFleet(LoadSettings settings);
  ~LoadFleet();

  /// Opens every connection and connects it; false when some failed or time ran out.
  bool ConnectAll(std::chrono::seconds timeout);
  /// Each pair makes a room, both join and subscribe, the owner starts the game.
  bool OpenRooms(std::chrono::seconds timeout);
  /// Plays the moves of every room to the end; false when time ran out.
  bool Play(std::chrono::seconds timeout);

  std::size_t Connected() const;
  std::size_t Failures() const;
  std::uint64_t MovesRelayed() const;
  /// Relay latency of every move (send to receipt at the other player), in microseconds.
  /// Call only after Play has returned.
  std::vector<double> Latencies() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace horde::rooms::load
