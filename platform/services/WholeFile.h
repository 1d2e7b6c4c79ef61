#pragma once
// Writes a file of the player's so that it is either the old one or the new one, whole: the
// text goes to a temporary file beside it, is synced to the disk, and only then takes the
// file's name. A full disk, a crash or a write cut short leaves the earlier file as it was
// and no empty or half-written one. The settings and exported army files are written so.

#include <string>

namespace horde {

class WholeFile {
 public:
  enum class Mode {
    Replace,     // the new text takes the name whether or not a file has it
    CreateOnly,  // only where no file has the name yet: of two first runs at once, one wins
  };
  enum class Result { Written, AlreadyExists, Failed };

  /// Writes `text` to `path` (whose folder must exist) with `permissions` (less the umask;
  /// 0600 for a file that holds a secret). On Failed, errno says why.
  static Result Write(const std::string& path, const std::string& text, Mode mode, unsigned permissions);
};

}  // namespace horde
