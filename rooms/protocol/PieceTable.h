// The piece templates a fair match's army check needs (kind, rank and price of each), read
// from the game's own data file of templates, so the service holds no second copy of them.
#pragma once

#include <optional>
#include <string>

#include "rules/PieceCatalog.h"

namespace horde::rooms {

class PieceTable {
 public:
  /// The templates of the scene data file at `path` (the game's scenes/pieces.json): every
  /// template with a Zombie, Bomb or Flag component. None, with `problem` set, when the file
  /// cannot be read or holds no such template.
  static std::optional<rules::PieceCatalog> Read(const std::string& path, std::string& problem);
  /// The game's data file beside the running program: assets/scenes/pieces.json or
  /// share/hidden-horde/assets/scenes/pieces.json in its folder or any folder above; empty
  /// when there is none.
  static std::string FindFile();
};

}  // namespace horde::rooms
