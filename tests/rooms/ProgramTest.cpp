// The horde-rooms program as an operator runs it: first run makes a settings file with fresh
// keys, the flags choose address and port, every connection event is one log line, and
// SIGTERM stops it cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "WsTestClient.h"
#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms::test {
namespace {

// The program running with its standard output read line by line.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    output = fdopen(out[0], "r");
  }
  ~RunningProgram() {
    if (pid > 0) Stop(SIGKILL);
    if (output) fclose(output);
  }

  /// The next line of output that matches pattern (its first group), or "" at the end.
  std::string WaitFor(const std::string& pattern) {
    const std::regex wanted(pattern);
    char line[512];
    while (output && fgets(line, sizeof line, output)) {
      lines += line;
      std::cmatch match;
      if (std::regex_search(line, match, wanted)) return match.size() > 1 ? match[1].str() : line;
    }
    return "";
  }

  /// Sends signal and returns the exit status.
  int Stop(int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

  std::string lines;  // everything read so far

 private:
  pid_t pid = -1;
  FILE* output = nullptr;
};

TEST(ProgramTest, FirstRunMakesKeysServesAndStopsOnSigterm) {
  const auto folder = std::filesystem::temp_directory_path() / ("horde-rooms-" + ConnectSignature::RandomHex(4));
  const std::string config = (folder / "nested" / "settings.json").string();
  RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", config, "--listen", "127.0.0.1", "--port", "0"});
  ASSERT_NE(program.WaitFor("created .*with new keys"), "");
  const std::string port = program.WaitFor(R"(listening on 127\.0\.0\.1:(\d+))");
  ASSERT_NE(port, "") << program.lines;

  {
    WsTestClient client(static_cast<std::uint16_t>(std::stoi(port)));
    EXPECT_EQ(client.Hello().value("service", ""), "horde-rooms");
  }
  EXPECT_NE(program.WaitFor("connection 1 closed"), "") << "one line per connection event";

  const int status = program.Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.lines;
  program.WaitFor("stopped");
  EXPECT_NE(program.lines.find("stopping on SIGTERM"), std::string::npos) << program.lines;

  struct stat fileStatus {};
  ASSERT_EQ(stat(config.c_str(), &fileStatus), 0);
  EXPECT_EQ(fileStatus.st_mode & 0777, 0600u);
  std::ifstream file(config);
  const std::string settings((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto keys = nlohmann::json::parse(settings);
  for (const char* key : {"appKey", "secretKey"}) {
    EXPECT_TRUE(ConnectSignature::IsKeyText(keys.value(key, ""))) << key;
    EXPECT_EQ(program.lines.find(keys.value(key, "")), std::string::npos) << "no key in the log";
  }
  std::filesystem::remove_all(folder);
}

TEST(ProgramTest, RefusesASettingsFileWithPlaceholderKeys) {
  RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", HORDE_ROOMS_EXAMPLE_SETTINGS, "--port", "0"});
  EXPECT_NE(program.WaitFor("cannot start: settings: appKey must be 64 hexadecimal characters"), "") << program.lines;
}

}  // namespace
}  // namespace horde::rooms::test
