/*
 * Saves replay texts into one process-wide folder on background threads and trims that folder
 * afterwards. Keep starts a write with the folder set at that moment; the write makes the folder,
 * takes the first unused file name, then deletes the surplus replays. One mutex guards the folder
 * and the list of writes, but the writes run without it. Errors come back as text in the future,
 * where an empty text means none.
 */
#include "platform/services/ReplayShelf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/services/WholeFile.h"

namespace horde {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MAX_NAME_CHARACTERS = 32;

// Process-wide like the log file: one player's data folder for the whole program.
struct Shelf {
  std::mutex mutex;
  std::string folder;
  std::vector<std::shared_future<std::string>> pending;
};

Shelf& TheShelf() {
  static Shelf shelf;
  return shelf;
}

// Oldest first: the names start with their date.
void KeepNewest(const fs::path& folder) {
  std::vector<fs::path> replays;
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(folder, code))
    if (entry.path().extension() == ReplayShelf::EXTENSION) replays.push_back(entry.path());
  if (replays.size() <= static_cast<std::size_t>(ReplayShelf::KEEP)) return;
  std::sort(replays.begin(), replays.end());
  // With KEEP + 2 files only indexes 0 and 1 pass the test, so the two oldest go.
  for (std::size_t i = 0; i + ReplayShelf::KEEP < replays.size(); ++i) fs::remove(replays[i], code);
}

std::string WriteNow(const std::string& folder, const std::string& name, const std::string& text) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) return "the folder " + folder + " cannot be made: " + code.message();
  std::string written;
  if (std::string error = ReplayShelf::WriteNewFile(folder, name, text, written); !error.empty()) return error;
  KeepNewest(folder);
  return "";
}

}  // namespace

void ReplayShelf::UseFolder(const std::string& folder) {
  std::lock_guard lock(TheShelf().mutex);
  TheShelf().folder = folder;
}

std::string ReplayShelf::Folder() {
  std::lock_guard lock(TheShelf().mutex);
  return TheShelf().folder;
}

std::string ReplayShelf::FileName(const std::string& date, const std::string& opponent) {
  std::string name = date;
  std::replace(name.begin(), name.end(), ':', '-');
  std::string who;
  for (char c : opponent) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // "Red Fox!" becomes "RedFox"; a name with no kept character falls back to "opponent" below.
    if (kept && who.size() < MAX_NAME_CHARACTERS) who += c;
  }
  return name + " " + (who.empty() ? "opponent" : who) + EXTENSION;
}

// Attempt 2 on "a.txt" gives "a-2.txt", so the extension that KeepNewest looks for survives.
std::string ReplayShelf::FreeName(const std::string& name, int attempt) {
  if (attempt <= 1) return name;
  const fs::path path(name);
  return path.stem().string() + "-" + std::to_string(attempt) + path.extension().string();
}

std::string ReplayShelf::WriteNewFile(const std::string& folder, const std::string& name, const std::string& text,
                                      std::string& written) {
  for (int attempt = 1; attempt <= MAX_NAME_ATTEMPTS; ++attempt) {
    const std::string candidate = FreeName(name, attempt);
    const std::string path = (fs::path(folder) / candidate).string();
    // Only a name no file has yet: two writes of one name at once each get their own file.
    switch (WholeFile::Write(path, text, WholeFile::Mode::CreateOnly, 0644)) {
      case WholeFile::Result::Written:
        written = candidate;
        return "";
      case WholeFile::Result::AlreadyExists:
        // Moves the for loop on to the next suffix.
        continue;
      case WholeFile::Result::Failed:
        return path + " cannot be written: " + std::strerror(errno);
    }
  }
  return "every name from " + name + " to " + FreeName(name, MAX_NAME_ATTEMPTS) + " is taken in " + folder;
}

std::shared_future<std::string> ReplayShelf::Keep(const std::string& name, const std::string& text) {
  Shelf& shelf = TheShelf();
  std::lock_guard lock(shelf.mutex);
  if (shelf.folder.empty()) {
    // Without a folder nothing is written, yet the caller gets a ready future it can wait on as
    // usual.
    std::promise<std::string> none;
    none.set_value("");
    return none.get_future().share();
  }
  std::erase_if(shelf.pending, [](const std::shared_future<std::string>& write) {
    return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // std::async copies its arguments, so a later UseFolder does not redirect a write already
  // started.
  auto write = std::async(std::launch::async, WriteNow, shelf.folder, name, text).share();
  // The last future of a std::async task blocks when destroyed, so without this copy a caller that
  // ignores the result would wait for the disk.
  shelf.pending.push_back(write);
  return write;
}

void ReplayShelf::WaitAll() {
  // Waiting on a copy leaves the mutex free for Keep; writes started after the copy are not waited
  // for.
  std::vector<std::shared_future<std::string>> pending;
  {
    std::lock_guard lock(TheShelf().mutex);
    pending = TheShelf().pending;
  }
  for (auto& write : pending) write.wait();
}

}  // namespace horde
