#pragma once
// The position as one player knows it: the own army as it is, the opponent's revealed
// pieces, and for every concealed opponent piece only where it stands and whether it has
// moved. Built from a Position, it copies nothing of a concealed piece's kind or rank, so a
// level deciding from it cannot play on what it was never shown.

#include <array>
#include <optional>

#include "core/GameSide.h"
#include "rules/Move.h"
#include "rules/Position.h"
#include "rules/computer/ArmyLimits.h"

namespace horde::computer {

class PlayerView {
 public:
  /// What `me` knows of `position`, with `opponentLimits` the rules the opponent's army was
  /// made by.
  PlayerView(const rules::Position& position, GameSide me, ArmyLimits opponentLimits);

  GameSide Me() const { return me_; }
  GameSide Opponent() const { return Opposite(me_); }
  GameSide Turn() const { return turn_; }
  std::optional<GameSide> FlagTakenBy() const { return flagTakenBy_; }
  const ArmyLimits& OpponentLimits() const { return limits_; }

  /// Whether `index` holds an opponent piece whose kind and rank `me` has not seen.
  bool IsUnknown(int index) const { return unknown_[index]; }
  /// The cell as `me` sees it: an own piece, a revealed opponent piece or an empty cell as
  /// they are. For an unknown piece only Side() and HasMoved() mean anything (it reads as a
  /// zombie of rank 0).
  rules::Cell At(int index) const { return cells_[index]; }
  /// Opponent pieces on the board that `me` has not seen.
  int Unknowns() const { return unknowns_; }

  /// The moves of `me` in the order of rules::LegalMoves (zombie by zombie in board order,
  /// targets as Reachable lists them); none once a flag has been taken.
  void Moves(rules::MoveList& moves) const;

  /// Pieces of `side` lost in play; every one was revealed in its fight.
  int Lost(GameSide side, rules::PieceKind kind, int rank = 0) const;

  /// A position that agrees with this view, its unknown pieces given by `unknownCells` (one
  /// per unknown piece, in board order; each keeps its side, stays concealed and keeps
  /// whether it moved).
  template <class Cells>
  rules::Position Fill(const Cells& unknownCells) const;

 private:
  GameSide me_;
  GameSide turn_;
  std::optional<GameSide> flagTakenBy_;
  ArmyLimits limits_;
  std::array<rules::Cell, rules::SQUARES> cells_{};
  std::array<bool, rules::SQUARES> unknown_{};
  int unknowns_ = 0;
  /// Per side: zombies lost by rank, then bombs, then flags.
  std::array<std::array<std::uint8_t, rules::RANK_LIMIT + 2>, 2> lost_{};
};

template <class Cells>
rules::Position PlayerView::Fill(const Cells& unknownCells) const {
  rules::Position position;
  int next = 0;
  for (int i = 0; i < rules::SQUARES; ++i) {
    if (!unknown_[i]) {
      if (!cells_[i].IsEmpty()) position.Put(i, cells_[i]);
      continue;
    }
    rules::Cell cell = unknownCells[next++];
    if (cells_[i].HasMoved()) cell = cell.Moved();
    position.Put(i, cell);
  }
  position.Turn(turn_);
  if (flagTakenBy_) position.FlagTakenBy(*flagTakenBy_);
  return position;
}

}  // namespace horde::computer
