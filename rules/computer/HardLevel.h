#pragma once
// Hard: a search over positions sampled from what it believes the concealed pieces can be.
// Each sample fills the unknown pieces consistently with the counts, the budget and what the
// pieces have done; every candidate move is played on the same samples through the rules'
// Play, followed by a short playout of both sides, and judged by material, the flags and how
// close each side has come to the other's flag. Sequential halving spends the playout budget
// on the moves that stay best; the samples of a round run side by side on worker threads.

#include <cstdint>

#include "rules/computer/Chance.h"
#include "rules/computer/Decision.h"
#include "rules/computer/HardSettings.h"
#include "rules/computer/PieceValues.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/PlayoutPool.h"

namespace horde::computer {

class HardLevel {
 public:
  /// The seed of one search, drawn from `chance` (on the thread that owns it).
  static std::uint64_t DrawSeed(Chance& chance);
  /// Searches with `seed`; touches nothing shared, so it may run on a worker thread. Always a
  /// legal move of the viewer when it has one; a flag it knows it can take it takes at once.
  /// Its playouts run on `pool` when given, else on a pool of `settings.threads` made for
  /// this search; the move depends on the seed and the budget, never on the thread count.
  static Decision Search(const PlayerView& view, const PieceValues& values, std::uint64_t seed,
                         const HardSettings& settings, PlayoutPool* pool = nullptr);
  /// DrawSeed, then Search.
  static Decision ChooseMove(const PlayerView& view, const PieceValues& values, Chance& chance,
                             const HardSettings& settings);
};

}  // namespace horde::computer
