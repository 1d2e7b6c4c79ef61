/*
 * Asks the installed seed source on each call, or the clock while none is set.
 */
#include "pieces/MatchState.h"

#include "platform/services/Clock.h"

namespace horde {

std::uint32_t MatchState::NextSeed() {
  if (const auto& source = seedSource.Get()) return source();
  return static_cast<std::uint32_t>(Clock::Millisecond());
}

}  // namespace horde
