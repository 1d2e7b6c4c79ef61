#include "platform/services/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace horde {

namespace {

// The new name is on the disk too only once the folder is synced.
void SyncFolder(const std::string& file) {
  const int folder = open(std::filesystem::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

}  // namespace

WholeFile::Result WholeFile::Write(const std::string& path, const std::string& text, Mode mode, unsigned permissions) {
  // Two threads of one program may write one name at once (two replays of the same second):
  // each needs its own temporary file, or one would remove the other's.
  static std::atomic<unsigned> writes{0};
  const std::string temporary = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++writes);
  unlink(temporary.c_str());
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (file < 0) return Result::Failed;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(file, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const bool complete = done == text.size() && fsync(file) == 0;
  close(file);
  Result result = Result::Failed;
  if (complete && mode == Mode::Replace) {
    if (rename(temporary.c_str(), path.c_str()) == 0) result = Result::Written;
  } else if (complete) {
    // link() refuses an existing name, so the file that is there stays whole.
    if (link(temporary.c_str(), path.c_str()) == 0)
      result = Result::Written;
    else if (errno == EEXIST)
      result = Result::AlreadyExists;
  }
  const int failure = errno;  // for the caller's message, past the clean-up below
  unlink(temporary.c_str());
  if (result == Result::Written) SyncFolder(path);
  errno = failure;
  return result;
}

}  // namespace horde
