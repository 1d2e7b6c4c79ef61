/*
 * Turns piece templates into catalog entries for the rules: Of passes the templates through
 * TypeOf, which finds the kind by dynamic_cast, so a piece that is neither a Bomb nor a Flag
 * counts as a Zombie.
 */
#include "pieces/TemplateCatalog.h"

#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/Zombie.h"

namespace horde {

rules::PieceType TemplateCatalog::TypeOf(const PlayerSoldier& piece) {
  rules::PieceKind kind = rules::PieceKind::Zombie;
  if (dynamic_cast<const Bomb*>(&piece)) kind = rules::PieceKind::Bomb;
  if (dynamic_cast<const Flag*>(&piece)) kind = rules::PieceKind::Flag;
  return {piece.PieceName(), kind, piece.Rank(), piece.Price()};
}

rules::PieceCatalog TemplateCatalog::Of(const std::vector<const PlayerSoldier*>& templates) {
  rules::PieceCatalog catalog;
  for (const PlayerSoldier* piece : templates)
    if (piece) catalog.Add(TypeOf(*piece));
  return catalog;
}

}  // namespace horde
