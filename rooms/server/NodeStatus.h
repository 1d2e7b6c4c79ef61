// One reading of a node's state, taken on its serving thread, from which the /healthz and
// /metrics answers are written (NodePage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "rooms/server/LatencyHistogram.h"
#include "rooms/server/ServiceCounters.h"

namespace horde::rooms {

struct DirectoryStatus {
  std::uint64_t roundTrips = 0;  ///< commands (or pipelines) sent to Redis and answered
  std::uint64_t errors = 0;      ///< failed connects and commands
  /// Since the node's lease was last written; empty before the first write.
  std::optional<double> leaseAgeSeconds;
  bool leaseHeld = false;  ///< the last lease write succeeded within the lease's lifetime
};

struct NodeStatus {
  bool serving = false;  ///< listening and not stopping
  std::size_t connections = 0;
  std::size_t roomsOpen = 0;     ///< rooms whose game is not running
  std::size_t roomsPlaying = 0;  ///< rooms whose game runs
  const ServiceCounters* counters = nullptr;
  const LatencyHistogram* relayLatency = nullptr;
  /// Only a node of a cluster has a directory.
  std::optional<DirectoryStatus> directory;

  /// Ready for players: serving, and holding its lease when it belongs to a cluster.
  bool Ready() const { return serving && (!directory || directory->leaseHeld); }
};

}  // namespace horde::rooms
