#pragma once
// A program run as a child with its standard input and output connected to us, one line of
// text at a time: how horde-sim plays against a bot program. The program is started directly
// from its words (no shell), found on PATH like a command; its standard error is ours.
// Nothing it writes or fails to write can stop or hang us: every read has a deadline, and a
// write to a program that has gone is an error, not a signal.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace horde {

class ChildProcess {
 public:
  /// Splits a command into words at spaces; a word may be wrapped in single or double quotes
  /// to hold spaces (`"my bot" --level hard`). Nothing else is special: no variables, no
  /// wildcards, no pipes. None, with `error` set, for an empty command or an open quote.
  static std::optional<std::vector<std::string>> SplitCommand(const std::string& command, std::string& error);

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  /// Ends the program if it still runs (Stop with no grace).
  ~ChildProcess();

  /// Starts `words[0]` with the rest as its arguments. False, with `error` saying why, when
  /// it cannot be started (no such program among others).
  bool Start(const std::vector<std::string>& words, std::string& error);
  bool Running() const { return pid_ > 0; }

  /// Writes `line` and a line end. False once the program no longer reads.
  bool WriteLine(const std::string& line);

  enum class Read { Line, Late, Closed, TooLong };
  /// The next line the program writes (without its line end), waiting until `deadline`:
  /// Late if none has come by then, Closed if the program closed its output (it exited),
  /// TooLong for a line longer than MAX_LINE.
  Read ReadLine(std::chrono::steady_clock::time_point deadline, std::string& line);
  static constexpr std::size_t MAX_LINE = 64 * 1024;

  /// Closes the program's input, gives it `grace` to exit on its own, then kills it; returns
  /// how it ended ("exit status 0", "killed by signal 9").
  std::string Stop(std::chrono::milliseconds grace);

 private:
  int pid_ = -1;
  int channel_ = -1;
  std::string buffer_;
};

}  // namespace horde
