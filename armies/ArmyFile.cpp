/*
 * Reads army files and writes armies into the saved strategy. ReadFolder calls Read for each file,
 * and Read passes the text from ReadText to Parse; a fault at any step returns false and hands its
 * message up through `error`. The line format is left to the rules' parser and the keys to
 * SavedStrategy, which works on the shared preference store.
 */
#include "armies/ArmyFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "armies/SavedStrategy.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"

namespace horde {

bool ArmyFile::ReadFolder(const std::string& folder, std::vector<rules::Army>& armies, std::string& error) {
  armies.clear();
  std::error_code failed;
  std::vector<std::string> paths;
  for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
    if (it->path().extension() == ".txt") paths.push_back(it->path().string());
  if (failed) {
    error = "cannot list " + folder;
    return false;
  }
  // Directory order is unspecified, so the paths are sorted to give the armies a fixed order.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    rules::Army army;
    if (!Read(path, army.entries, error)) {
      armies.clear();
      return false;
    }
    armies.push_back(std::move(army));
  }
  return true;
}

std::string ArmyFile::StrategyKey(int row, int column) { return SavedStrategy::Key(row, column); }

bool ArmyFile::HasStoredStrategy() { return SavedStrategy::IsStored(PreferenceStore::Shared()); }

bool ArmyFile::Parse(const std::string& text, std::vector<ArmyEntry>& entries, std::string& error) {
  rules::Army army;
  const bool read = rules::ParseArmyText(text, army, error);
  // Moved out even when the parse failed, so the caller's old entries are gone either way and only
  // the result tells whether the new ones count.
  entries = std::move(army.entries);
  return read;
}

bool ArmyFile::ReadText(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  std::error_code failed;
  // A directory opens as a stream on Linux and reads as nothing: an empty army.
  if (std::filesystem::is_directory(path, failed)) {
    error = path + " is a directory, not an army file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  // The extra byte tells a file of exactly 65536 bytes, which passes, from a larger one, which
  // fills 65537 and is refused.
  text.resize(MAX_FILE_BYTES + 1);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file ends the read early, and gcount gives its true length, 0 for an empty one.
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (file.bad()) {
    error = "cannot read " + path;
    return false;
  }
  if (text.size() > MAX_FILE_BYTES) {
    text.clear();
    error = path + " is larger than " + std::to_string(MAX_FILE_BYTES / 1024) + " KiB, too large for an army file";
    return false;
  }
  return true;
}

bool ArmyFile::Read(const std::string& path, std::vector<ArmyEntry>& entries, std::string& error) {
  std::string text;
  if (!ReadText(path, text, error)) return false;
  if (!Parse(text, entries, error)) {
    // Only Parse's faults get the path here; ReadText's messages already name it.
    error = path + ": " + error;
    return false;
  }
  return true;
}

void ArmyFile::StoreAsStrategy(const std::vector<ArmyEntry>& entries) {
  rules::Army army;
  for (const auto& entry : entries) army.entries.push_back({entry.row, entry.column, entry.name});
  SavedStrategy::Write(PreferenceStore::Shared(), army);
}

}  // namespace horde
