#pragma once
// A computer opponent that thinks outside the game: a bot program that horde-sim plays the
// match scene against. The scene asks it for its army when the computer's army is built and
// for its move on each of its turns, once the board is at rest.

#include <optional>

#include "core/GameSide.h"
#include "rules/Army.h"
#include "rules/Move.h"
#include "rules/Position.h"

namespace horde {

class OutsideComputer {
 public:
  virtual ~OutsideComputer() = default;
  /// Its army in the form of an army file (rows 0 to 8, columns 0 to 3, column 0 the back),
  /// or none to play the army the level would build.
  virtual std::optional<rules::Army> OwnArmy() = 0;
  /// Its move on `position`, where it plays `side`; none when it has failed and gives none.
  virtual std::optional<rules::Move> ChooseMove(const rules::Position& position, GameSide side) = 0;
};

}  // namespace horde
