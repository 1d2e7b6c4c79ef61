#pragma once
// What one cell of the board holds: nothing, or a piece with its kind, rank, side, whether
// the opponent has seen it and whether it has ever moved. Two bytes, so that a Position is a
// small flat array that a search can copy freely.

#include <cstdint>

#include "core/GameSide.h"

namespace horde::rules {

enum class PieceKind : std::uint8_t { Empty = 0, Zombie = 1, Bomb = 2, Flag = 3 };

/// Ranks a zombie can have, and a copycat draws from: 0 up to, not including, this.
inline constexpr int RANK_LIMIT = 16;

class Cell {
 public:
  constexpr Cell() = default;

  /// A piece of `kind` (not Empty) with `rank` 0..15 for `side`, concealed and not yet moved.
  static constexpr Cell Piece(PieceKind kind, int rank, GameSide side) {
    Cell cell;
    cell.piece_ = static_cast<std::uint8_t>((static_cast<int>(kind) << KIND_SHIFT) | (rank & RANK_MASK));
    cell.state_ = side == GameSide::RightSide ? RIGHT_SIDE : 0;
    return cell;
  }
  static constexpr Cell Zombie(int rank, GameSide side) { return Piece(PieceKind::Zombie, rank, side); }
  static constexpr Cell Bomb(GameSide side) { return Piece(PieceKind::Bomb, 0, side); }
  static constexpr Cell Flag(GameSide side) { return Piece(PieceKind::Flag, 0, side); }

  constexpr PieceKind Kind() const { return static_cast<PieceKind>(piece_ >> KIND_SHIFT); }
  constexpr bool IsEmpty() const { return piece_ == 0; }
  constexpr bool IsZombie() const { return Kind() == PieceKind::Zombie; }
  /// The rank, 0..15; 0 for a bomb and a flag.
  constexpr int Rank() const { return piece_ & RANK_MASK; }
  /// The side that plays the piece; meaningless for an empty cell.
  constexpr GameSide Side() const { return (state_ & RIGHT_SIDE) ? GameSide::RightSide : GameSide::LeftSide; }
  /// The piece has been shown to the opponent (it took part in a fight).
  constexpr bool IsRevealed() const { return state_ & REVEALED; }
  /// The piece has stepped at least once: it is neither a bomb nor the flag.
  constexpr bool HasMoved() const { return state_ & MOVED; }

  constexpr Cell WithRank(int rank) const {
    Cell cell = *this;
    cell.piece_ = static_cast<std::uint8_t>((piece_ & ~RANK_MASK) | (rank & RANK_MASK));
    return cell;
  }
  constexpr Cell Revealed() const {
    Cell cell = *this;
    cell.state_ |= REVEALED;
    return cell;
  }
  constexpr Cell Moved() const {
    Cell cell = *this;
    cell.state_ |= MOVED;
    return cell;
  }

  friend constexpr bool operator==(Cell, Cell) = default;

 private:
  static constexpr int KIND_SHIFT = 4;
  static constexpr std::uint8_t RANK_MASK = 0x0F;
  static constexpr std::uint8_t RIGHT_SIDE = 1;
  static constexpr std::uint8_t REVEALED = 2;
  static constexpr std::uint8_t MOVED = 4;

  std::uint8_t piece_ = 0;
  std::uint8_t state_ = 0;
};

}  // namespace horde::rules
