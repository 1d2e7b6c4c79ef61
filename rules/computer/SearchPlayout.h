#pragma once
// The look-ahead of Hard's search: from a sampled position, both sides play quick moves
// (attack what they have seen is weaker, hunt the pieces that never moved on the other's back
// columns, probe with cheap pieces, otherwise step forward or at random), each side seeing of
// the other only what is revealed; then the position is judged for one side.

#include "core/GameSide.h"
#include "rules/Position.h"
#include "rules/computer/PieceValues.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

class SearchPlayout {
 public:
  explicit SearchPlayout(const PieceValues& values) : values_(values) {}

  /// Plays up to `depth` quick moves on `position` (changed in place) and returns what the
  /// result is worth to `me`: a taken flag or a side left without a step decides outright.
  double Run(rules::Position& position, GameSide me, int depth, SeededChance& random) const;
  /// What `position` is worth to `me` as it stands.
  double Judge(const rules::Position& position, GameSide me) const;

  /// Worth of a won match: beyond the material of a few pieces, yet not so far beyond that
  /// the rare wins of short playouts drown every other difference between the moves.
  static constexpr double WIN = 300;

 private:
  const PieceValues& values_;
};

}  // namespace horde::computer
