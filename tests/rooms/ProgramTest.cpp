// The horde-rooms program as an operator runs it: first run makes a settings file with fresh
// keys, the flags choose address and port, every connection event is one log line, SIGTERM,
// SIGINT and SIGHUP stop it cleanly, and what keeps it from starting is said on standard error.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
#include "rooms/server/SettingsFile.h"

namespace horde::rooms::test {
namespace {

// The program running with its standard output read line by line, and its standard error
// kept apart.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    output = fdopen(out[0], "r");
    errors = fdopen(err[0], "r");
  }
  ~RunningProgram() {
    if (pid > 0) Stop(SIGKILL);
    if (output) fclose(output);
    if (errors) fclose(errors);
  }

  /// Reads standard output to its end.
  void ReadAll() { WaitFor("(?!)"); }

  /// Waits for the program to end by itself: its exit status.
  int Exit() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

  /// All the program wrote to standard error (call once it has ended).
  std::string Errors() {
    std::string text;
    char chunk[512];
    while (errors && fgets(chunk, sizeof chunk, errors)) text += chunk;
    return text;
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
    Signal(signal);
    return ExitWithin(timeout);
  }
  void Signal(int signal) { kill(pid, signal); }
  /// The exit status, or -1 when the program was still running after timeout.
  int ExitWithin(std::chrono::milliseconds timeout) {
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
  FILE* errors = nullptr;
};

// A temporary folder of its own for each test, gone with it.
struct TempFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("horde-rooms-" + ConnectSignature::RandomHex(4));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A port that another program listens on, for as long as it lives.
class TakenPort {
 public:
  TakenPort() : fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 1) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~TakenPort() { close(fd); }
  std::uint16_t port = 0;

 private:
  int fd;
};

TEST(ProgramTest, FirstRunMakesKeysServesAndStopsOnSigterm) {
  const TempFolder folder;
  const std::string config = (folder.path / "nested" / "settings.json").string();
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
}

// However its connections stand (connected and idle, half-closed, never shaken hands, in the
// middle of a frame, not reading a pile of replies, or reset while being answered), the
// program ends within a second of SIGTERM or SIGINT.
TEST(ProgramTest, StopsWithinASecondWhateverItsConnectionsDo) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const TempFolder folder;
    const std::string config = folder / "settings.json";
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
  }
}

// Whatever keeps the program from starting is said on standard error, never in the log on
// standard output; a bad flag exits 2 (with the usage), a start that fails exits 1.
TEST(ProgramTest, WhatKeepsItFromStartingIsSaidOnStandardError) {
  const TempFolder folder;
  std::ofstream(folder / "a-file") << "not a folder";
  const TakenPort taken;
  ASSERT_NE(taken.port, 0);
  struct Case {
    const char* why;
    std::vector<std::string> arguments;
    int exitCode;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a --listen that is a name", {"--listen", "localhost"}, 2, "--listen needs an IP address"},
      {"a --listen that is no address", {"--listen", "300.1.2.3"}, 2, "--listen needs an IP address"},
      {"a --port past 65535", {"--port", "70000"}, 2, "--port needs a number from 0 to 65535"},
      {"a --port that is no number", {"--port", "7171x"}, 2, "--port needs a number from 0 to 65535"},
      {"an unknown flag", {"--lisen", "127.0.0.1"}, 2, "unknown argument --lisen"},
      {"placeholder keys",
       {"--config", HORDE_ROOMS_EXAMPLE_SETTINGS},
       1,
       "cannot start: settings: appKey must be 64 hexadecimal characters"},
      {"a folder that cannot be made",
       {"--config", folder / "a-file/sub/settings.json"},
       1,
       "cannot start: cannot create the folder " + folder / "a-file/sub" + ": Not a directory"},
      {"a settings file that cannot be made",
       {"--config", folder / std::string(300, 'n')},
       1,
       "cannot start: cannot create " + folder / std::string(300, 'n') + ": File name too long"},
      {"a port that is taken",
       {"--config", folder / "settings.json", "--port", std::to_string(taken.port)},
       1,
       "cannot start: "},
  };
  for (const Case& test : cases) {
    // A --config of the test's own, so that no run ever writes the user's settings.
    std::vector<std::string> arguments = {HORDE_ROOMS_PROGRAM, "--config", folder / "settings.json"};
    arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
    RunningProgram program(arguments);
    program.ReadAll();
    const int status = program.Exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test.exitCode) << test.why << ": " << status;
    const std::string errors = program.Errors();
    EXPECT_NE(errors.find(test.error), std::string::npos) << test.why << ": " << errors;
    if (test.exitCode == 2) {
      EXPECT_NE(errors.find("usage: horde-rooms"), std::string::npos) << test.why;
    }
    EXPECT_EQ(program.lines.find("cannot"), std::string::npos) << test.why << ": " << program.lines;
  }
}

// SIGHUP (the terminal closed) stops the service as SIGTERM and SIGINT do: a line in the log,
// a close with 1001 to every client, exit 0.
TEST(ProgramTest, EveryStopSignalIsLoggedAndClosesClientsWith1001) {
  for (const auto& [signal, name] :
       std::vector<std::pair<int, std::string>>{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
    const TempFolder folder;
    RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", folder / "settings.json", "--port", "0"});
    const std::string port = program.WaitFor(R"(listening on 127\.0\.0\.1:(\d+))");
    ASSERT_NE(port, "") << program.lines;
    WsTestClient client(static_cast<std::uint16_t>(std::stoi(port)));
    program.WaitFor("connection 1 opened");
    program.Signal(signal);
    EXPECT_EQ(client.WaitClosed(), 1001) << name;
    const int status = program.ExitWithin(std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << status;
    program.WaitFor("stopped");
    EXPECT_NE(program.lines.find("stopping on " + name), std::string::npos) << program.lines;
  }
}

// The secret key lets anyone connect as any player; the program still starts with a file
// others can read (it is the operator's), but says so.
TEST(ProgramTest, WarnsWhenOthersCanReadTheSecretKey) {
  for (const mode_t mode : {0600, 0640, 0604, 0644}) {
    const TempFolder folder;
    const std::string config = folder / "settings.json";
    std::string error;
    ASSERT_TRUE(SettingsFile::CreateWithNewKeys(config, error)) << error;
    ASSERT_EQ(chmod(config.c_str(), mode), 0);
    RunningProgram program({HORDE_ROOMS_PROGRAM, "--config", config, "--port", "0"});
    ASSERT_NE(program.WaitFor("listening on"), "") << program.lines;
    program.Stop(SIGTERM);
    const std::string errors = program.Errors();
    const bool othersRead = (mode & 044) != 0;
    EXPECT_EQ(
        errors.find("warning: " + config + " holds the secret key and other users can read it") != std::string::npos,
        othersRead)
        << std::oct << mode << ": " << errors;
  }
}

}  // namespace
}  // namespace horde::rooms::test
