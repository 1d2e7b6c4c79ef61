#pragma once
// The piece templates of a scene as the rules model sees them: each template's object name,
// kind, rank and price, read from the template itself so the army check never holds a second
// copy of the scene's data.

#include <vector>

#include "rules/PieceCatalog.h"

namespace horde {

class PlayerSoldier;

class TemplateCatalog {
 public:
  /// The rules' view of one template: its object name, its kind, rank and price.
  static rules::PieceType TypeOf(const PlayerSoldier& piece);
  /// The catalog of `templates` (null entries are skipped; the first of two names holds).
  static rules::PieceCatalog Of(const std::vector<const PlayerSoldier*>& templates);
};

}  // namespace horde
