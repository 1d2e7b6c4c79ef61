#pragma once
// Where a damaged file of the player's is kept: moved aside under its own name with
// ".damaged-" and the time (UTC) appended, "preferences.sqlite.damaged-20270101-093000", so
// that it is never overwritten, never read again by the game, and the player can still find
// it and hand it to someone who can mend it.

#include <string>

namespace horde {

class DamagedFile {
 public:
  /// A name beside `path` that no file has yet: path + ".damaged-YYYYMMDD-HHMMSS", with
  /// "-2", "-3" ... appended when a file of that name exists.
  static std::string AsideName(const std::string& path);
  /// Renames `path` to AsideName(path). The name it now has, or "" when it could not be moved
  /// (with errno set).
  static std::string MoveAside(const std::string& path);
  /// The last part of a path, as a window names a file to the player.
  static std::string FileName(const std::string& path);
};

}  // namespace horde
