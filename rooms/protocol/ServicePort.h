// The TCP port a room service listens on and its clients reach when nobody says otherwise:
// the same for horde-rooms, the service the game embeds, the client and the game's settings.
#pragma once

#include <cstdint>

namespace horde::rooms {

constexpr std::uint16_t DEFAULT_SERVICE_PORT = 7171;

}  // namespace horde::rooms
