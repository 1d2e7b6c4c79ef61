#include "platform/services/AssetsFolder.h"

#include <system_error>

#include "platform/services/Log.h"

namespace horde {

namespace {

namespace fs = std::filesystem;

// The menu scene is in every copy of the data; a folder that merely has the name is not it.
bool HoldsTheGame(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / "scenes" / "Main_Scene.json", error);
}

fs::path ProgramFolder() {
  std::error_code error;
  // Linux names the running program here; elsewhere the working folder stands in.
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) return program.parent_path();
  return fs::current_path(error);
}

}  // namespace

std::string AssetsFolder::FindFrom(const fs::path& start) {
  std::error_code error;
  fs::path folder = fs::absolute(start, error);
  if (error) return "";
  for (;;) {
    for (const fs::path& candidate : {folder / "assets", folder / INSTALLED})
      if (HoldsTheGame(candidate)) return candidate.lexically_normal().string();
    if (!folder.has_parent_path() || folder.parent_path() == folder) return "";
    folder = folder.parent_path();
  }
}

const std::string& AssetsFolder::Find() {
  static const std::string found = [] {
    std::string folder = FindFrom(ProgramFolder());
    if (folder.empty())
      Log::Write("No game data found beside the program or above it (assets/ or " + std::string(INSTALLED) + ")");
    return folder;
  }();
  return found;
}

}  // namespace horde
