#pragma once
// What the opponent's concealed pieces can still be, as one player reasons it out from a
// PlayerView: a piece that moved is a zombie; the flag is one unmoved piece (on the back
// column for the Easy computer); the bombs are unmoved and as many as the army's limits
// leave; the zombies share what is left of the budget, within the sapper limit. Samples full
// positions that agree with all of it, and the odds of each concealed piece over many samples.

#include <array>
#include <vector>

#include "rules/Position.h"
#include "rules/computer/PieceValues.h"
#include "rules/computer/PlayerView.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

/// The odds of one concealed piece, from samples.
struct PieceOdds {
  double flag = 0;
  double bomb = 0;
  /// By zombie rank.
  std::array<double, rules::RANK_LIMIT> rank{};
};

class Belief {
 public:
  Belief(const PlayerView& view, const PieceValues& values);

  /// The cells of the unknown pieces of one sampled army, in board order (for
  /// PlayerView::Fill).
  void Sample(SeededChance& random, std::vector<rules::Cell>& cells) const;
  /// A whole position that agrees with the view, its unknown pieces sampled.
  rules::Position SamplePosition(SeededChance& random) const;
  /// The odds of every unknown piece (by board index; zero elsewhere) over `samples` samples.
  std::vector<PieceOdds> Odds(SeededChance& random, int samples) const;

  /// The board indices of the unknown pieces, in board order.
  const std::vector<int>& Unknown() const { return unknown_; }
  /// The unknown piece on `index` can only be the flag: the flag is still in play and it is
  /// the only place left for it.
  bool IsCertainFlag(int index) const;

 private:
  int FlagWeight(int index) const;

  const PlayerView& view_;
  const PieceValues& values_;
  std::vector<int> unknown_;
  /// Unknown pieces that never moved: the only places for the flag and the bombs.
  std::vector<int> unmoved_;
  bool flagInPlay_ = false;
  int bombsMin_ = 0;
  int bombsMax_ = 0;
  /// Money of the budget not spent on pieces the viewer has seen.
  int moneyLeft_ = 0;
  /// Sappers still possible among the unknown pieces; negative for no limit.
  int sappersLeft_ = -1;
};

}  // namespace horde::computer
