#pragma once
// The diagnostic log: one line per call, no levels or time stamps. Players never see it.
// It goes to standard error, or to a log file (LogFile) and standard error only on request.
// Tests capture it to assert on the lines the game writes.

#include <functional>
#include <string>
#include <vector>

namespace horde {

class Log {
 public:
  /// Writes one line: to the sink if one is set, else to the log file if one is open, and to
  /// standard error unless a file was opened without it. Safe from any thread.
  static void Write(const std::string& line);
  /// Sends lines to `sink` instead (nullptr restores the file and standard error).
  static void SetSink(std::function<void(const std::string&)> sink);
  /// Appends the lines to the file at `path` from now on (an empty path ends the file);
  /// standard error gets them too only with `alsoStandardError`. Answers false, and leaves
  /// every line on standard error, when the file cannot be opened.
  static bool ToFile(const std::string& path, bool alsoStandardError);
};

/// Collects log lines while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(const std::string& part) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace horde
