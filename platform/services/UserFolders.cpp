#include "platform/services/UserFolders.h"

#include <cstdlib>

namespace horde {

namespace {

constexpr const char* GAME_FOLDER = "hidden-horde";

// The base directory rules say a relative value is invalid and must be ignored.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string GameFolder(const char* xdgVariable, const char* homeFallback) {
  std::string base = AbsoluteVariable(xdgVariable);
  if (base.empty()) {
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return {};
    base = home + "/" + homeFallback;
  }
  return base + "/" + GAME_FOLDER;
}

}  // namespace

std::string UserFolders::DataFolder() { return GameFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserFolders::ConfigFolder() { return GameFolder("XDG_CONFIG_HOME", ".config"); }

}  // namespace horde
