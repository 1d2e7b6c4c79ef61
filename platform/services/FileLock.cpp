#include "platform/services/FileLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace horde {

FileLock::FileLock(const std::string& guarded) {
  const std::string path = guarded + ".lock";
  descriptor_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor_ < 0) return;
  int locked;
  do locked = flock(descriptor_, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  held_ = locked == 0;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock; the file stays for the next one.
  if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace horde
