#pragma once
// An exclusive lock between the processes of this machine, held on a small lock file beside
// the file it guards while it lives. The preference store and the settings take it before
// they repair a damaged file, so that two copies of the game started at once never repair one
// file twice or move the other's fresh file aside.

#include <string>

namespace horde {

class FileLock {
 public:
  /// Waits until `guarded` + ".lock" (created if missing, mode 0600) is locked by this one.
  explicit FileLock(const std::string& guarded);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  /// False when the lock file could not be made or locked (a folder we cannot write); the
  /// caller then works unguarded, as it would have without the lock.
  bool Held() const { return held_; }

 private:
  int descriptor_ = -1;
  bool held_ = false;
};

}  // namespace horde
