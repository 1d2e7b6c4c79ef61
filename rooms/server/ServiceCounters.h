// What the room service counts for its operator's /metrics page: moves relayed and requests
// refused, by result code. Kept by RoomService on the serving thread.
#pragma once

#include <array>
#include <cstdint>

#include "rooms/protocol/ResultCode.h"

namespace horde::rooms {

struct ServiceCounters {
  std::uint64_t movesRelayed = 0;
  /// Refused requests by result code (index = the code on the wire).
  std::array<std::uint64_t, 256> refused{};

  void Refused(ResultCode code) { ++refused[static_cast<std::uint8_t>(code)]; }
};

}  // namespace horde::rooms
