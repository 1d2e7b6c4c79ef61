#pragma once
// The diagnostic log: one line per call, no levels or time stamps. Players never see it.
// Tests capture it to assert on the lines the game writes.

#include <functional>
#include <string>
#include <vector>

namespace horde {

class Log {
 public:
  /// Writes one line (to standard error unless a sink is set).
  static void Write(const std::string& line);
  /// Sends lines to `sink` instead (nullptr restores standard error).
  static void SetSink(std::function<void(const std::string&)> sink);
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
