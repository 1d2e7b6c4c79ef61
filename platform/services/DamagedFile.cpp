/*
 * Picks an unused name beside a damaged file and renames the file to it, which keeps its contents
 * and frees the original path.
 */
#include "platform/services/DamagedFile.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace horde {

std::string DamagedFile::AsideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  // Files set aside within the same second share a stamp, so the second one gets "-2".
  for (int copy = 2; access(name.c_str(), F_OK) == 0; ++copy) name = base + "-" + std::to_string(copy);
  return name;
}

std::string DamagedFile::MoveAside(const std::string& path) {
  const std::string aside = AsideName(path);
  if (rename(path.c_str(), aside.c_str()) != 0) return "";
  return aside;
}

std::string DamagedFile::FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace horde
