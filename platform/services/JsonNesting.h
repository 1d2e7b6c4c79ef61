#pragma once
// How deeply a JSON text nests its arrays and objects, read from the text alone before it is
// parsed. Copying, printing or comparing a parsed value recurses once per level, so a file
// nested a hundred thousand levels deep would overrun the stack: the readers of the game's
// files (settings, scenarios) refuse such a text first.

#include <string_view>

namespace horde {

class JsonNesting {
 public:
  /// Deeper than this no file of the game is ever written; the deepest of them nests three.
  static constexpr int MAX_DEPTH = 64;

  /// Whether `text` opens more than `limit` arrays or objects inside one another. Brackets
  /// inside strings do not count; the text need not be valid JSON.
  static bool DeeperThan(std::string_view text, int limit = MAX_DEPTH);
};

}  // namespace horde
