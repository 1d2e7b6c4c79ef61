// A redis-server of one test: a free port on 127.0.0.1, no snapshots, its files in a temporary
// folder that goes with it. Tests that need it skip when redis-server is not installed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rooms/server/RedisLink.h"

namespace horde::rooms::test {

class TestRedis {
 public:
  /// The program, or empty when it is not installed.
  static std::string Program();
  /// A port of 127.0.0.1 that nobody listened on a moment ago.
  static std::uint16_t FreePort();

  /// Starts it and waits until it answers; Running() says whether it did. With appendOnly
  /// it keeps its append-only file as the cluster runs it, written at every command (so that
  /// a SIGKILL loses nothing), and a restart reads it back.
  explicit TestRedis(bool appendOnly = false);
  /// Stops it and removes its folder.
  ~TestRedis();
  TestRedis(const TestRedis&) = delete;
  TestRedis& operator=(const TestRedis&) = delete;

  bool Running() const { return pid > 0; }
  std::uint16_t Port() const { return port; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

  /// Stops it (SIGKILL: without the append-only file its data is lost) and starts it again on
  /// the same port.
  void Stop();
  bool Start();

  /// One command of the test's own.
  RedisValue Command(const std::vector<std::string>& arguments);

 private:
  std::string folder;
  std::uint16_t port = 0;
  pid_t pid = -1;
  bool appendOnly = false;
};

}  // namespace horde::rooms::test
