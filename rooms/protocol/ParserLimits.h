// Bounds the request parser holds every frame to. The service fills them from its settings;
// the defaults are the ones a stock server uses.
#pragma once

#include <cstddef>

namespace horde::rooms {

struct ParserLimits {
  std::size_t maxUserNameBytes = 64;
  std::size_t maxRoomNameBytes = 64;
  std::size_t maxRoomIdBytes = 32;
  std::size_t maxMoveBytes = 4096;
  int maxUsersPerRoom = 16;
  int maxTurnTime = 3600;
  std::size_t maxPropertyKeys = 64;
  std::size_t maxPropertyKeyBytes = 128;
  std::size_t maxPropertyBytes = 16384;  ///< the whole map as JSON text
  std::size_t maxNesting = 8;            ///< arrays and objects inside one another
};

}  // namespace horde::rooms
