#include "platform/services/Random.h"

#include <random>

#include "platform/core/Engine.h"

namespace horde {

namespace {

struct Generator {
  std::mt19937 engine{0};
  std::uint64_t drawCount = 0;
};

Generator& Current() { return Engine::CurrentSlots().Get<Generator>(); }

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Generator& generator = Current();
  generator.engine.seed(seed);
  generator.drawCount = 0;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  Generator& generator = Current();
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection of the top partial bucket keeps every value equally likely, and unlike
  // std::uniform_int_distribution the method is ours, so every build draws the same numbers.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;
  std::uint32_t draw;
  do {
    draw = static_cast<std::uint32_t>(generator.engine());
  } while (draw > limit);
  ++generator.drawCount;
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

std::uint64_t Random::DrawCount() { return Current().drawCount; }

}  // namespace horde
