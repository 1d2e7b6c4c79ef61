/*
 * Copies a position into one player's knowledge of it, once, in the constructor; the other methods
 * only read that copy. Concealed opponent pieces are replaced by placeholders and flagged in
 * unknown_, while the losses of both sides are taken over in full. Moves then walks the copied
 * cells through the neighbour table.
 */
#include "rules/computer/PlayerView.h"

#include "rules/Neighbours.h"

namespace horde::computer {

namespace {

int LostSlot(rules::PieceKind kind, int rank) {
  // Zombie ranks fill slots 0 to RANK_LIMIT - 1, so bombs and flags take the two after them. The
  // constructor writes the same layout by hand; change both together.
  if (kind == rules::PieceKind::Bomb) return rules::RANK_LIMIT;
  if (kind == rules::PieceKind::Flag) return rules::RANK_LIMIT + 1;
  return rank;
}

}  // namespace

PlayerView::PlayerView(const rules::Position& position, GameSide me, ArmyLimits opponentLimits)
    : me_(me), turn_(position.Turn()), flagTakenBy_(position.FlagTakenBy()), limits_(opponentLimits) {
  for (int i = 0; i < rules::SQUARES; ++i) {
    const rules::Cell cell = position.At(i);
    if (cell.IsEmpty() || cell.Side() == me || cell.IsRevealed()) {
      cells_[i] = cell;
      continue;
    }
    // Only the side and whether it moved cross over; kind and rank stay behind.
    rules::Cell seen = rules::Cell::Zombie(0, cell.Side());
    cells_[i] = cell.HasMoved() ? seen.Moved() : seen;
    unknown_[i] = true;
    ++unknowns_;
  }
  for (int side = 0; side < 2; ++side) {
    const GameSide of = static_cast<GameSide>(side);
    for (int rank = 0; rank < rules::RANK_LIMIT; ++rank)
      lost_[side][rank] = static_cast<std::uint8_t>(position.Lost(of, rules::PieceKind::Zombie, rank));
    lost_[side][rules::RANK_LIMIT] = static_cast<std::uint8_t>(position.Lost(of, rules::PieceKind::Bomb));
    lost_[side][rules::RANK_LIMIT + 1] = static_cast<std::uint8_t>(position.Lost(of, rules::PieceKind::Flag));
  }
}

void PlayerView::Moves(rules::MoveList& moves) const {
  moves.Clear();
  if (flagTakenBy_) return;
  for (int i = 0; i < rules::SQUARES; ++i) {
    const rules::Cell cell = cells_[i];
    // Placeholders read as zombies too, but they carry the opponent's side, so the side test keeps
    // them from moving. Whose turn it is plays no part here.
    if (!cell.IsZombie() || cell.Side() != me_) continue;
    const rules::detail::NeighbourRow& next = rules::detail::NEIGHBOURS[i];
    for (int k = 0; k < next.count; ++k)
      if (rules::detail::OpenFor(cells_[next.index[k]], me_))
        moves.Add({rules::Square::OfIndex(i), rules::Square::OfIndex(next.index[k])});
  }
}

int PlayerView::Lost(GameSide side, rules::PieceKind kind, int rank) const {
  return lost_[static_cast<int>(side)][LostSlot(kind, rank)];
}

}  // namespace horde::computer
