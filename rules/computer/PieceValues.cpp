/*
 * Reduces the catalog to one price per zombie rank, a bomb price and the cheapest zombie price,
 * all set at construction, so every later question is a plain lookup.
 */
#include "rules/computer/PieceValues.h"

namespace horde::computer {

PieceValues::PieceValues(const rules::PieceCatalog& catalog) {
  // -1 marks a rank without a template. The first template of a rank wins: prices 3 then 5 leave
  // 3.
  price_.fill(-1);
  for (const rules::PieceType& type : catalog.Types()) {
    if (type.kind == rules::PieceKind::Zombie && type.rank >= 0 && type.rank < rules::RANK_LIMIT &&
        price_[type.rank] < 0)
      price_[type.rank] = type.price;
    if (type.kind == rules::PieceKind::Bomb && bombPrice_ == 0) bombPrice_ = type.price;
  }
  for (int price : price_)
    if (price >= 0 && (cheapest_ == 0 || price < cheapest_)) cheapest_ = price;
}

double PieceValues::Worth(rules::Cell cell) const {
  switch (cell.Kind()) {
    case rules::PieceKind::Zombie:
      // A missing price (-1) or a price of 0 counts as 1.
      return price_[cell.Rank()] > 0 ? price_[cell.Rank()] : 1;
    case rules::PieceKind::Bomb:
      return bombPrice_;
    case rules::PieceKind::Flag:
      return FLAG_WORTH;
    default:
      return 0;
  }
}

}  // namespace horde::computer
