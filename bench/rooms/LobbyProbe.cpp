// horde-rooms-lobby: times room searches (getRooms) against a running node, one after the
// other, as one player in the lobby sees them, and prints their percentiles.
//
//   horde-rooms-lobby --settings FILE [--port 7171] [--searches 1000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/client/RoomClient.h"

namespace {

using namespace horde::rooms;
using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Polls without sleeping until the reply to request comes: the figure is the service's, not
// the poll interval's.
std::optional<ClientEvent> ReplyTo(RoomClient& client, std::uint64_t request) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    for (auto& event : client.Poll()) {
      if (event.kind == ClientEventKind::Reply && event.requestId == request) return event;
    }
    std::this_thread::yield();
  }
  return std::nullopt;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "horde-rooms-lobby: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string settingsPath;
  RoomClientSettings settings;
  int searches = 1000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--settings")
      settingsPath = argv[i + 1];
    else if (flag == "--port")
      settings.port = static_cast<std::uint16_t>(std::stoi(argv[i + 1]));
    else if (flag == "--searches")
      searches = std::stoi(argv[i + 1]);
    else
      return Fail("unknown flag " + flag);
  }
  std::ifstream file(settingsPath);
  const auto service = nlohmann::json::parse(file, nullptr, false);
  if (!service.is_object()) return Fail("--settings names no settings file of the service");
  settings.appKey = service.value("appKey", "");
  settings.secretKey = service.value("secretKey", "");
  RoomClient client(settings);
  const auto connected = ReplyTo(client, client.Connect("Lobby#1"));
  if (!connected || !connected->IsSuccess()) return Fail("cannot connect");
  std::vector<double> micros;
  std::size_t listed = 0;
  for (int i = 0; i < searches; ++i) {
    const auto start = Clock::now();
    const auto found = ReplyTo(client, client.GetRoomsInRange(0, 2));
    if (!found || !found->IsSuccess()) return Fail("a search failed");
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    listed = found->rooms.size();
  }
  std::printf("searches: %d, rooms in each answer: %zu\n", searches, listed);
  std::printf("search time: p50 %.0f us, p99 %.0f us, max %.0f us\n", Percentile(micros, 0.50),
              Percentile(micros, 0.99), Percentile(micros, 1.0));
  return 0;
}
