#pragma once
// Where the game's data is (scenes, pictures, sounds, animations, armies): found from the
// running program's own place, never from where it was built, so the build tree, an installed
// game (PREFIX/bin and PREFIX/share/hidden-horde/assets) and a copied folder all run.

#include <filesystem>
#include <string>

namespace horde {

class AssetsFolder {
 public:
  /// The data folder below an install prefix.
  static constexpr const char* INSTALLED = "share/hidden-horde/assets";

  /// The data folder of the running program (looked up once): FindFrom its own folder. Empty,
  /// after one log line, when there is none.
  static const std::string& Find();
  /// The first of DIR/assets and DIR/INSTALLED that holds the game's scenes, for `start` and
  /// then each folder above it; empty when none does.
  static std::string FindFrom(const std::filesystem::path& start);
};

}  // namespace horde
