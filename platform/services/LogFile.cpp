/*
 * Rotates a run's numbered log files by renaming them, then hands the freed path to Log, which
 * does the writing; no state is kept here between calls.
 */
#include "platform/services/LogFile.h"

#include <filesystem>

#include "platform/services/Log.h"

namespace horde {

namespace fs = std::filesystem;

std::string LogFile::PathOf(const std::string& folder, const std::string& name, int age) {
  const std::string file = age == 0 ? name + ".log" : name + "." + std::to_string(age) + ".log";
  return (fs::path(folder) / file).string();
}

bool LogFile::Open(const std::string& folder, const std::string& name, bool alsoStandardError) {
  if (folder.empty()) return false;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  // Oldest first, so no file is overwritten before it has moved on.
  fs::remove(PathOf(folder, name, RUNS_KEPT - 1), error);
  // With five runs kept, age 4 was just removed, so 3 becomes 4, then 2 becomes 3, down to 0
  // becoming 1.
  for (int age = RUNS_KEPT - 2; age >= 0; --age) {
    const std::string from = PathOf(folder, name, age);
    if (fs::exists(from, error)) fs::rename(from, PathOf(folder, name, age + 1), error);
  }
  return Log::ToFile(PathOf(folder, name), alsoStandardError);
}

void LogFile::Close() { Log::ToFile("", true); }

}  // namespace horde
