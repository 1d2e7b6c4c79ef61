// Reads a running server's CPU time and memory from /proc, so the load generator can report
// what the service paid for the load.
#pragma once

#include <sys/types.h>
#include <string>

namespace horde::rooms::load {

class ServerProbe {
 public:
  explicit ServerProbe(pid_t pid) : pid(pid) {}

  /// User plus system CPU seconds used so far.
  double CpuSeconds() const;
  /// Resident memory now, and its peak, in KiB.
  long RssKiB() const { return StatusField("VmRSS:"); }
  long PeakRssKiB() const { return StatusField("VmHWM:"); }
  /// Descriptors the server holds open now; -1 when it is gone.
  long OpenDescriptors() const;

 private:
  long StatusField(const std::string& name) const;
  pid_t pid;
};

}  // namespace horde::rooms::load
