/*
 * Splits a command into words, starts the program with one end of a socket pair as its standard
 * input and output, and exchanges lines with it. Start sets pid_ and channel_, WriteLine and
 * ReadLine use the channel, and Stop closes it and collects the exit status. The two can part
 * ways: once the program closes its output, ReadLine drops channel_, but Running() stays true
 * until Stop has waited for the process.
 */
#include "platform/services/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace horde {

namespace {

std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

std::optional<std::vector<std::string>> ChildProcess::SplitCommand(const std::string& command, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : command) {
    if (quote) {
      // Only the quote that opened the stretch closes it, so "it's" in double quotes keeps its
      // apostrophe.
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      // An opening quote begins a word even when nothing is inside it, so `bot ""` gives two
      // words, the second empty.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) {
    error = std::string("the command has an open ") + quote + " quote";
    return std::nullopt;
  }
  if (inWord) words.push_back(word);
  // An empty first word is refused as well, because it is the program's name.
  if (words.empty() || words[0].empty()) {
    error = "the command is empty";
    return std::nullopt;
  }
  return words;
}

ChildProcess::~ChildProcess() {
  if (Running()) Stop(std::chrono::milliseconds(0));
}

bool ChildProcess::Start(const std::vector<std::string>& words, std::string& error) {
  if (words.empty()) {
    error = "no program to start";
    return false;
  }
  // One socket pair serves both directions: the child reads and writes its end as standard
  // input and output, and a write to a child that has gone fails with EPIPE (MSG_NOSIGNAL)
  // instead of raising SIGPIPE in the whole program.
  int ends[2];
  // Close-on-exec keeps both original descriptors out of the child; the copies made by dup2 do not
  // carry the flag and survive as its input and output.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("cannot make a channel: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The call returns the error number itself, which is why the message below uses `failed` and not
  // errno.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the child's end left open, recv would never report the end of the stream
  // after the child exits.
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    error = "cannot start " + words[0] + ": " + std::strerror(failed);
    return false;
  }
  pid_ = pid;
  channel_ = ends[0];
  buffer_.clear();
  return true;
}

bool ChildProcess::WriteLine(const std::string& line) {
  if (channel_ < 0) return false;
  const std::string text = line + "\n";
  std::size_t sent = 0;
  // A send may take only part of the text, so the loop goes on from the first unsent byte.
  while (sent < text.size()) {
    const ssize_t n = send(channel_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

ChildProcess::Read ChildProcess::ReadLine(std::chrono::steady_clock::time_point deadline, std::string& line) {
  for (;;) {
    // Buffered text is looked at before the deadline and the channel, so a line that has already
    // arrived is returned even when time is up or the program has gone.
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line = buffer_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      buffer_.erase(0, end + 1);
      return line.size() > MAX_LINE ? Read::TooLong : Read::Line;
    }
    // Reading stops here, so buffer_ never grows past MAX_LINE plus one chunk.
    if (buffer_.size() > MAX_LINE) return Read::TooLong;
    if (channel_ < 0) return Read::Closed;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return Read::Late;
    pollfd ready{channel_, POLLIN, 0};
    // One wait lasts a minute at most, which keeps the value within poll's int however far off the
    // deadline is.
    const int n = poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) continue;  // the loop looks at the deadline again
    char chunk[4096];
    const ssize_t got = recv(channel_, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(channel_);
      channel_ = -1;
      continue;  // a last line without its line end is not a line
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

std::string ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (channel_ >= 0) {
    // Closing the channel comes first: the program sees the end of its input and can exit by
    // itself during the grace time.
    close(channel_);
    channel_ = -1;
  }
  if (pid_ <= 0) return "not running";
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + grace;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    // There is no child left to wait for, so no status can be told.
    if (done < 0) {
      pid_ = -1;
      return "ended";
    }
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught, so this wait is for the kernel to end the process, and it leaves
      // no zombie behind.
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The system may give the number to another process once the child is collected, so it must not
  // be signalled again.
  pid_ = -1;
  return HowItEnded(status);
}

}  // namespace horde
