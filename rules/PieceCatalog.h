#pragma once
// The piece templates as the rules need them: name, kind, rank and price. The rules hold no
// names or prices of their own; the scene builds the catalog from its templates' data and
// hands it to the army check and to the placement of armies on a position.

#include <string>
#include <string_view>
#include <vector>

#include "rules/Cell.h"

namespace horde::rules {

struct PieceType {
  std::string name;
  PieceKind kind = PieceKind::Zombie;
  int rank = 0;
  int price = 0;
};

class PieceCatalog {
 public:
  PieceCatalog() = default;
  explicit PieceCatalog(std::vector<PieceType> types) : types_(std::move(types)) {}

  /// Adds a template; a second template of the same name is ignored (the first one holds).
  void Add(PieceType type);
  /// The template called `name`; null when there is none.
  const PieceType* Find(std::string_view name) const;
  const std::vector<PieceType>& Types() const { return types_; }

 private:
  std::vector<PieceType> types_;
};

}  // namespace horde::rules
