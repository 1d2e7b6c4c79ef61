// The service's handle of one client connection; never reused while the service runs.
#pragma once

#include <cstdint>

namespace horde::rooms {

using SessionId = std::uint64_t;

}  // namespace horde::rooms
