#include "TestRedis.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace horde::rooms::test {

namespace {

// The process_id line of an INFO answer; -1 without one.
pid_t ProcessIdOf(const std::string& info) {
  const std::string key = "process_id:";
  const auto at = info.find(key);
  if (at == std::string::npos) return -1;
  pid_t id = -1;
  std::from_chars(info.data() + at + key.size(), info.data() + info.size(), id);
  return id;
}

}  // namespace

std::uint16_t TestRedis::FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string TestRedis::Program() {
  for (const char* candidate : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

TestRedis::TestRedis(bool appendOnly) : appendOnly(appendOnly) {
  if (Program().empty()) return;
  char name[] = "/tmp/horde-redis-XXXXXX";
  if (!::mkdtemp(name)) return;
  folder = name;
  // The port was free a moment ago, but another test may have taken it since; then this
  // server cannot listen there, and another port is tried.
  for (int attempt = 0; attempt < 5 && !Running(); ++attempt) {
    port = FreePort();
    Start();
  }
}

TestRedis::~TestRedis() {
  Stop();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

bool TestRedis::Start() {
  if (pid > 0) return true;
  const std::string program = Program();
  const std::string portText = std::to_string(port);
  pid = ::fork();
  if (pid == 0) {
    // A test that aborts or is killed takes its Redis with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::execl(program.c_str(), program.c_str(), "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
            "--appendonly", appendOnly ? "yes" : "no", "--appendfsync", "always", "--dir", folder.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up once it answers, as itself: a server of another test that took the port first answers
  // with its own process id, and this one cannot listen there.
  for (int attempt = 0; attempt < 100; ++attempt) {
    RedisLink link(Address(), std::chrono::milliseconds(200));
    RedisValue info;
    if (link.Command({"INFO", "server"}, info) && info.kind == RedisValue::Kind::Text) {
      if (ProcessIdOf(info.text) == pid) return true;
      break;
    }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Stop();
  return false;
}

void TestRedis::Stop() {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

RedisValue TestRedis::Command(const std::vector<std::string>& arguments) {
  RedisLink link(Address(), std::chrono::milliseconds(1000));
  RedisValue reply;
  link.Command(arguments, reply);
  return reply;
}

}  // namespace horde::rooms::test
