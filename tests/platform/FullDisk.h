#pragma once
// Test helper: while a FullDisk lives, no file of this process can grow or be written, as on
// a full disk (the limit of the file size, which needs no privileges and no special file
// system). A refused write fails with EFBIG instead of raising SIGXFSZ. Each test runs in its
// own process, so no other test is touched.

#include <signal.h>
#include <sys/resource.h>

namespace horde {

class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace horde
