#pragma once
// The prices of the piece templates by kind and rank, read once from the catalog: what a
// concealed army can have bought within its budget, and what a piece is worth to the levels.

#include <array>

#include "rules/PieceCatalog.h"
#include "rules/Position.h"

namespace horde::computer {

class PieceValues {
 public:
  /// The first template of each zombie rank and the bomb's template of `catalog`.
  explicit PieceValues(const rules::PieceCatalog& catalog);

  /// Whether a zombie template of `rank` exists.
  bool HasRank(int rank) const { return price_[rank] >= 0; }
  /// The price of a zombie of `rank`; -1 when there is no such template.
  int ZombiePrice(int rank) const { return price_[rank]; }
  int BombPrice() const { return bombPrice_; }
  /// The cheapest zombie; 0 when there is none.
  int CheapestZombie() const { return cheapest_; }
  /// What a piece is worth to the levels: what it cost (at least 1 for a zombie), the flag
  /// more than any army.
  double Worth(rules::Cell cell) const;

  /// Worth of a flag: more than any army.
  static constexpr double FLAG_WORTH = 1000;

 private:
  std::array<int, rules::RANK_LIMIT> price_{};
  int bombPrice_ = 0;
  int cheapest_ = 0;
};

}  // namespace horde::computer
