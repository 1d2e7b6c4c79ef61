// A node of a test's cluster as its own horde-rooms process on 127.0.0.1, so that it can be
// stopped (SIGSTOP) or killed (SIGKILL) as a whole. It never outlives the test.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "rooms/server/ServiceSettings.h"

namespace horde::rooms::test {

class NodeProcess {
 public:
  /// Node `node` of the cluster (keys, Redis, ticket secret and pings of `cluster`), its
  /// settings file in `folder`, on `onPort` (0: a free one); waits until it answers its health
  /// probe with 200 (it holds its lease).
  NodeProcess(const ServiceSettings& cluster, int node, const std::string& folder, std::uint16_t onPort = 0);
  /// Ends it (SIGTERM), also when it was stopped or killed before.
  ~NodeProcess();
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  void Signal(int signal);
  bool Ready() const;
  /// "127.0.0.1:port", as a client names it.
  std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

  const std::uint16_t port;

 private:
  pid_t pid = -1;
};

}  // namespace horde::rooms::test
