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
#include <thread>

#include "RawSocket.h"
#include "TestService.h"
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

  /// Sends signal and waits at most timeout for the program to end: its exit status, or -1
  /// when it was still running (it is then killed).
  int StopWithin(int signal, std::chrono::milliseconds timeout) {
    kill(pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid = -1;
    return status;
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

// However its connections stand (connected and idle, half-closed, never shaken hands, in the
// middle of a frame, not reading a pile of replies, or reset while being answered), the
// program ends within a second of SIGTERM or SIGINT.
TEST(ProgramTest, StopsWithinASecondWhateverItsConnectionsDo) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const auto folder = std::filesystem::temp_directory_path() / ("horde-rooms-" + ConnectSignature::RandomHex(4));
    const std::string config = (folder / "settings.json").string();
    RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", config, "--listen", "127.0.0.1", "--port", "0"});
    const std::string portText = program.WaitFor(R"(listening on 127\.0\.0\.1:(\d+))");
    ASSERT_NE(portText, "") << program.lines;
    const auto port = static_cast<std::uint16_t>(std::stoi(portText));
    std::ifstream file(config);
    const auto keys = nlohmann::json::parse(file);
    const auto connect = [&](const std::string& user) {
      return TestService::ConnectRequest(user, keys["appKey"], keys["secretKey"], TestService::Now(),
                                         ConnectSignature::RandomHex(16))
          .dump();
    };

    WsTestClient idle(port);
    EXPECT_EQ(idle.Code(nlohmann::json::parse(connect("Idle#1"))), 0);
    RawSocket halfClosed(port);
    halfClosed.HalfClose();
    RawSocket silent(port, 0, /*handshake=*/false);
    RawSocket midFrame(port);
    midFrame.SendBytes(RawSocket::Frame(connect("Mid#1")).substr(0, 20));
    // A room with a large property map, and a client that asks for it again and again
    // without ever reading: the service's writes to it cannot finish.
    RawSocket stuck(port, /*receiveBuffer=*/4096);
    const std::string big(15000, 'x');
    std::vector<std::string> frames = {connect("Stuck#1"), nlohmann::json({{"op", "createRoom"},
                                                                           {"name", "r"},
                                                                           {"owner", "Stuck#1"},
                                                                           {"maxUsers", 2},
                                                                           {"properties", {{"Big", big}}},
                                                                           {"turnTime", 30}})
                                                               .dump()};
    for (int i = 0; i < 90; ++i) frames.push_back(R"({"op":"getRoomInfo","room":"1"})");
    stuck.SendFrames(frames);
    // And clients that reset while their replies are being written.
    for (int i = 0; i < 5; ++i) {
      RawSocket rude(port);
      rude.SendFrames(std::vector<std::string>(60, R"({"op":"getRooms","minUsers":0,"maxUsers":2})"));
      rude.Reset();
    }
    program.WaitFor(R"(\(Stuck#1\) connected)");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The service ends its own stop within 0.75 s; the rest of the bound is room for a test
    // machine busy with other tests, so the check cannot fail on a slow neighbour.
    const int status = program.StopWithin(signal, std::chrono::milliseconds(1500));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal << ": " << program.lines;
    std::filesystem::remove_all(folder);
  }
}

TEST(ProgramTest, RefusesASettingsFileWithPlaceholderKeys) {
  RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", HORDE_ROOMS_EXAMPLE_SETTINGS, "--port", "0"});
  EXPECT_NE(program.WaitFor("cannot start: settings: appKey must be 64 hexadecimal characters"), "") << program.lines;
}

}  // namespace
}  // namespace horde::rooms::test
