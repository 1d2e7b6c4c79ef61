/*
 * Converts levels to their names and back; each name written here is also accepted by the parser.
 */
#include "rules/computer/Level.h"

namespace horde::computer {

const char* LevelName(Level level) {
  switch (level) {
    case Level::Normal:
      return "Normal";
    case Level::Hard:
      return "Hard";
    default:
      return "Easy";
  }
}

std::optional<Level> ParseLevel(std::string_view text) {
  if (text == "Easy" || text == "easy") return Level::Easy;
  if (text == "Normal" || text == "normal") return Level::Normal;
  if (text == "Hard" || text == "hard") return Level::Hard;
  // Matching is exact, so mixed forms such as "HARD" give none.
  return std::nullopt;
}

}  // namespace horde::computer
