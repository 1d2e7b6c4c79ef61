#pragma once
// A home folder of a test program's own: while it lives, HOME and the XDG folders point into a
// fresh temporary folder, so that no test, nor a program a test starts, reads or writes the
// real user's settings, preferences, logs, replays or caches. Every test program's main holds
// one (tests/TestMain.cpp); a test that needs particular folders sets them over it.

#include "tests/platform/ScratchFolder.h"

namespace horde {

class ScratchHome {
 public:
  ScratchHome()
      : folder_("horde-home"),
        home_("HOME", folder_.Path().string()),
        config_("XDG_CONFIG_HOME", (folder_.Path() / ".config").string()),
        data_("XDG_DATA_HOME", (folder_.Path() / ".local/share").string()),
        state_("XDG_STATE_HOME", (folder_.Path() / ".local/state").string()),
        cache_("XDG_CACHE_HOME", (folder_.Path() / ".cache").string()) {}

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  // Declared first, so that it is removed last, after the variables are restored.
  ScratchFolder folder_;
  ScopedEnvironment home_, config_, data_, state_, cache_;
};

}  // namespace horde
