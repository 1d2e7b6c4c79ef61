// horde-rooms-load: puts a running horde-rooms service under load and reports what it
// managed and what it cost. Rooms of two authenticated clients play moves back and forth;
// with --idle the clients only connect and stay idle, to measure memory per connection.
//
//   horde-rooms-load --settings FILE --server-pid PID [--port 7171] [--rooms 1000]
//                    [--moves 200] [--threads 4] [--move-delay SECONDS] [--protocol 2]
//                    [--idle [--hold SECONDS]]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "LoadFleet.h"
#include "ServerProbe.h"

namespace {

using namespace horde::rooms::load;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Takes the value at the rank rounded down: for 1000 values and 0.99, 0.99 * 999 = 989.01 gives
// index 989. nth_element puts just that value in its sorted place, which is cheaper than a full
// sort but reorders the caller's vector. An empty vector gives 0.
double Percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// Lifts the soft limit on open descriptors to the hard one, as far as an unprivileged process may
// go. The default 1000 rooms alone need 2000 sockets. A failure is not reported here.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "horde-rooms-load: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  LoadSettings settings;
  std::string settingsPath;
  pid_t serverPid = 0;
  bool idle = false;
  double holdSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // This flag takes no value, so it is handled before the check that a value follows.
    if (flag == "--idle") {
      idle = true;
      continue;
    }
    if (i + 1 >= argc) return Fail(flag + " needs a value");
    // Steps past the value, so the loop's own increment lands on the next flag.
    const std::string value = argv[++i];
    if (flag == "--settings")
      settingsPath = value;
    else if (flag == "--server-pid")
      serverPid = std::atoi(value.c_str());
    else if (flag == "--port")
      settings.port = static_cast<std::uint16_t>(std::atoi(value.c_str()));
    else if (flag == "--rooms")
      settings.rooms = std::atoi(value.c_str());
    else if (flag == "--moves")
      settings.movesPerRoom = std::atoi(value.c_str());
    else if (flag == "--threads")
      settings.threads = std::atoi(value.c_str());
    else if (flag == "--move-delay")
      settings.moveDelaySeconds = std::atof(value.c_str());
    else if (flag == "--protocol")
      settings.protocol = std::atoi(value.c_str());
    else if (flag == "--hold")
      holdSeconds = std::atof(value.c_str());
    else
      return Fail("unknown flag " + flag);
  }
  // The keys come from the service's own settings file, never from the command line, where
  // every user of the machine could read them.
  std::ifstream file(settingsPath);
  // The false turns parse exceptions off: an absent or malformed file gives a discarded value,
  // which is no object, so the one check below covers these cases too.
  const auto serverSettings = nlohmann::json::parse(file, nullptr, false);
  if (!serverSettings.is_object()) return Fail("--settings must name the service's settings file");
  settings.appKey = serverSettings.value("appKey", "");
  settings.secretKey = serverSettings.value("secretKey", "");
  // atoi gives 0 for text that is no number, so such a pid is refused here as well.
  if (serverPid <= 0) return Fail("--server-pid is needed to measure the service");
  RaiseDescriptorLimit();

  const ServerProbe server(serverPid);
  // Must be read before the fleet connects, since the idle report takes the growth from here as
  // the cost of the connections.
  const long rssBefore = server.RssKiB();
  LoadFleet fleet(settings);
  const std::size_t connections = 2 * static_cast<std::size_t>(settings.rooms);

  const auto connectStart = Clock::now();
  const bool allConnected = fleet.ConnectAll(std::chrono::seconds(120));
  const double connectSeconds = Seconds(connectStart);
  std::printf("connections: %zu of %zu in %.2f s = %.0f per second\n", fleet.Connected(), connections, connectSeconds,
              static_cast<double>(fleet.Connected()) / connectSeconds);
  if (!allConnected) return Fail("not every client connected");

  if (idle) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // With 2000 connections, growth from 10000 to 50000 KiB is reported as 20 KiB each. The sleep
    // before this reading gives work still under way after the last connect time to show up in it.
    const long rssIdle = server.RssKiB();
    std::printf("server memory: %ld KiB before, %ld KiB with %zu idle connections = %.2f KiB each\n", rssBefore,
                rssIdle, connections, static_cast<double>(rssIdle - rssBefore) / static_cast<double>(connections));
    std::printf("server peak memory: %ld KiB\n", server.PeakRssKiB());
    // Kept open a while longer when asked, as a silent crowd beside another scenario.
    std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
    return 0;
  }

  // Rooms are opened before the CPU and clock readings below, so their setup is not charged to the
  // moves.
  if (!fleet.OpenRooms(std::chrono::seconds(60))) return Fail("not every room got started");
  const double cpuBefore = server.CpuSeconds();
  const auto playStart = Clock::now();
  // A timeout does not end the run here: the figures for the moves made so far are still printed,
  // and only the exit code and last message tell of it.
  const bool finished = fleet.Play(std::chrono::seconds(300));
  const double playSeconds = Seconds(playStart);
  const double cpu = server.CpuSeconds() - cpuBefore;
  const auto moves = fleet.MovesRelayed();
  // May be read only now that Play has returned. It is a non-const copy because Percentile
  // reorders it.
  auto latencies = fleet.Latencies();
  std::printf("rooms: %d, moves per room: %d, move delay: %.3f s, generator threads: %d, protocol %d\n", settings.rooms,
              settings.movesPerRoom, settings.moveDelaySeconds, settings.threads, settings.protocol);
  std::printf("relayed moves: %llu in %.2f s = %.0f per second\n", static_cast<unsigned long long>(moves), playSeconds,
              static_cast<double>(moves) / playSeconds);
  // The calls share one vector and may run in either order, which is harmless because a rank's
  // value does not depend on the arrangement. Fraction 1.0 picks the last index, the maximum.
  std::printf("relay latency: p50 %.0f us, p99 %.0f us, p99.9 %.0f us, max %.0f us\n", Percentile(latencies, 0.50),
              Percentile(latencies, 0.99), Percentile(latencies, 0.999), Percentile(latencies, 1.0));
  // For 200000 moves, 3 s of CPU is 15 us per move, and over 6 s of play it is 50% of a core. A
  // server busy on several threads can exceed 100%.
  std::printf("server CPU: %.2f s = %.1f us per relayed move (%.0f%% of a core)\n", cpu,
              moves ? cpu * 1e6 / static_cast<double>(moves) : 0.0, 100 * cpu / playSeconds);
  std::printf("server peak memory: %ld KiB\n", server.PeakRssKiB());
  std::printf("failed requests: %zu\n", fleet.Failures());
  return finished ? 0 : Fail("time ran out before every room had played its moves");
}
