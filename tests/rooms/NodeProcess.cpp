#include "NodeProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "RawSocket.h"
#include "TestRedis.h"

namespace horde::rooms::test {

NodeProcess::NodeProcess(const ServiceSettings& cluster, int node, const std::string& folder, std::uint16_t onPort)
    : port(onPort != 0 ? onPort : TestRedis::FreePort()) {
  const std::string config = folder + "/node" + std::to_string(node) + ".json";
  std::ofstream(config) << nlohmann::json{
      {"port", port},
      {"appKey", cluster.appKey},
      {"secretKey", cluster.secretKey},
      {"pingIntervalMs", cluster.pingIntervalMs},
      {"redis", cluster.redisAddress},
      {"nodeId", node},
      {"ticketSecret",
       cluster.ticketSecret}}.dump();
  pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    // A group of its own: the kernel sends SIGHUP and SIGCONT to a stopped process whose group
    // is orphaned (as the test's is when whatever started the suite in the background exits),
    // and SIGHUP stops a node; alone in its group, its parent, the test, keeps it from being
    // orphaned.
    ::setpgid(0, 0);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::execl(HORDE_ROOMS_PROGRAM, HORDE_ROOMS_PROGRAM, "--config", config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Ready once it answers its health probe; until it listens, the probe cannot connect.
  for (int i = 0; i < 200 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

NodeProcess::~NodeProcess() {
  ::kill(pid, SIGCONT);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

void NodeProcess::Signal(int signal) { ::kill(pid, signal); }

bool NodeProcess::Ready() const { return AnswersReady(port); }

}  // namespace horde::rooms::test
