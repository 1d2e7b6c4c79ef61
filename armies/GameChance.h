#pragma once
// The game's one generator as the computer levels draw from it, so that a match's seed
// repeats the computer's choices along with every other draw of the match.

#include "platform/services/Random.h"
#include "rules/computer/Chance.h"

namespace horde {

class GameChance final : public computer::Chance {
 public:
  int Range(int low, int high) override { return Random::Range(low, high); }
};

}  // namespace horde
