#pragma once
// The desktop game's log file: each run writes the whole diagnostic log to a file in the data
// folder, and the files of the last few runs are kept (the oldest goes when a run starts).
// hidden-horde opens it at start; tests and the other programs keep the log on standard error.

#include <string>

namespace horde {

class LogFile {
 public:
  /// Runs kept, the current one included.
  static constexpr int RUNS_KEPT = 5;

  /// The file a run writes to inside `folder`: NAME.log; older runs are NAME.1.log (the one
  /// before) up to NAME.(RUNS_KEPT-1).log.
  static std::string PathOf(const std::string& folder, const std::string& name, int age = 0);

  /// Makes `folder`, shifts the older runs' files one place (dropping the oldest) and sends
  /// the log to a fresh NAME.log there. Standard error then gets the lines only when
  /// `alsoStandardError` is set. Answers false (and leaves the log on standard error) when
  /// the file cannot be made.
  static bool Open(const std::string& folder, const std::string& name, bool alsoStandardError);
  /// Ends the file; the log goes to standard error again.
  static void Close();
};

}  // namespace horde
