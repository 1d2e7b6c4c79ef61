#pragma once
// Where the game keeps its own files in the user's home, by the XDG base directory rules.
// Used by the preference store (data folder) and the installation settings (config folder).

#include <string>

namespace horde {

class UserFolders {
 public:
  /// $XDG_DATA_HOME/hidden-horde, else $HOME/.local/share/hidden-horde; empty if neither
  /// variable holds an absolute path. Not created here.
  static std::string DataFolder();
  /// $XDG_CONFIG_HOME/hidden-horde, else $HOME/.config/hidden-horde; empty as above.
  static std::string ConfigFolder();
};

}  // namespace horde
