/*
 * Looks templates up by a linear search on the exact name; Find's pointer goes into the vector, so
 * a later Add may invalidate it.
 */
#include "rules/PieceCatalog.h"

namespace horde::rules {

void PieceCatalog::Add(PieceType type) {
  if (Find(type.name)) return;
  types_.push_back(std::move(type));
}

const PieceType* PieceCatalog::Find(std::string_view name) const {
  for (const PieceType& type : types_)
    if (type.name == name) return &type;
  return nullptr;
}

}  // namespace horde::rules
