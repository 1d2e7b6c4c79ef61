// horde-rooms-fuzz: a million random and mutated frames against a running horde-rooms, over
// many connections that are reset in the middle of their replies, half-closed or just
// dropped. Reports the server's descriptors and memory as the frames go by, and checks that
// afterwards it holds no more descriptors than before and serves a new client correctly.
//
//   horde-rooms-fuzz --settings FILE --server-pid PID --port PORT [--frames 1000000]
//                    [--threads 8] [--connections 32]
#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "FrameFuzzer.h"
#include "RawSocket.h"
#include "ServerProbe.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/RequestWriter.h"
#include "rooms/server/WebSocketFrames.h"

namespace {

using namespace horde::rooms;
using nlohmann::json;

int Fail(const std::string& why) {
  std::fprintf(stderr, "horde-rooms-fuzz: %s\n", why.c_str());
  return 1;
}

// The text frames in what the service sent.
std::vector<json> TextFrames(const std::string& bytes) {
  std::vector<json> frames;
  std::size_t at = 0;
  while (auto header = WebSocketFrames::ReadHeader(std::string_view(bytes).substr(at))) {
    if (bytes.size() - at - header->size < header->length) break;
    if (header->opcode == WebSocketFrames::TEXT) {
      frames.push_back(json::parse(bytes.substr(at + header->size, header->length), nullptr, false));
    }
    at += header->size + header->length;
  }
  return frames;
}

// A new client after the fuzz: connects, makes a room, joins it and reads it back.
bool FreshClientIsServed(std::uint16_t port, const std::string& appKey, const std::string& secretKey) {
  test::RawSocket client(port);
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  client.SendFrames({RequestWriter::Connect(1, "After#1", appKey, secretKey, now, ConnectSignature::RandomHex(16)),
                     RequestWriter::CreateRoom(2, "After", "After#1", 2, json::object(), 30)});
  std::vector<json> frames = TextFrames(client.Receive());
  if (frames.size() != 3 || frames[1].value("code", -1) != 0 || frames[2].value("code", -1) != 0) return false;
  const std::string room = frames[2]["room"].value("id", "");
  client.SendFrames({RequestWriter::ForRoom(3, "joinRoom", room), RequestWriter::ForRoom(4, "getRoomInfo", room)});
  frames = TextFrames(client.Receive());
  return frames.size() == 2 && frames[1].value("code", -1) == 0 && frames[1]["users"] == json::array({"After#1"});
}

}  // namespace

int main(int argc, char** argv) {
  test::FuzzSettings fuzz;
  fuzz.frames = 1'000'000;
  fuzz.threads = 8;
  fuzz.connections = 32;
  std::string settingsPath;
  pid_t serverPid = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--settings")
      settingsPath = value;
    else if (flag == "--server-pid")
      serverPid = std::atoi(value.c_str());
    else if (flag == "--port")
      fuzz.port = static_cast<std::uint16_t>(std::atoi(value.c_str()));
    else if (flag == "--frames")
      fuzz.frames = std::strtoull(value.c_str(), nullptr, 10);
    else if (flag == "--threads")
      fuzz.threads = std::atoi(value.c_str());
    else if (flag == "--connections")
      fuzz.connections = std::atoi(value.c_str());
    else
      return Fail("unknown flag " + flag);
  }
  std::ifstream file(settingsPath);
  const auto settings = json::parse(file, nullptr, false);
  if (!settings.is_object() || serverPid <= 0 || fuzz.port == 0) {
    return Fail("needs --settings (the service's file), --server-pid and --port");
  }
  fuzz.appKey = settings.value("appKey", "");
  fuzz.secretKey = settings.value("secretKey", "");
  std::signal(SIGPIPE, SIG_IGN);

  const load::ServerProbe server(serverPid);
  const long descriptorsBefore = server.OpenDescriptors();
  std::printf("before: %ld descriptors, %ld KiB\n", descriptorsBefore, server.RssKiB());
  // Ten rounds, so that the memory after each shows whether it grows.
  const std::uint64_t total = fuzz.frames;
  test::FuzzReport sum;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 10; ++round) {
    fuzz.frames = total / 10;
    fuzz.seed = 1000u * static_cast<unsigned>(round) + 1;
    const auto report = test::RunFrameFuzz(fuzz);
    sum.frames += report.frames;
    sum.connections += report.connections;
    sum.resets += report.resets;
    sum.refused += report.refused;
    if (server.OpenDescriptors() < 0) return Fail("the service is gone after round " + std::to_string(round + 1));
    std::printf("after %llu frames: %ld descriptors, %ld KiB\n", static_cast<unsigned long long>(sum.frames),
                server.OpenDescriptors(), server.RssKiB());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("frames: %llu in %.1f s over %llu connections (%llu reset mid-reply, %llu refused)\n",
              static_cast<unsigned long long>(sum.frames), seconds, static_cast<unsigned long long>(sum.connections),
              static_cast<unsigned long long>(sum.resets), static_cast<unsigned long long>(sum.refused));
  // The service may still be finishing the last connections; give it a moment.
  long descriptorsAfter = server.OpenDescriptors();
  for (int i = 0; i < 200 && descriptorsAfter > descriptorsBefore; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    descriptorsAfter = server.OpenDescriptors();
  }
  std::printf("after: %ld descriptors (%ld before), %ld KiB, peak %ld KiB\n", descriptorsAfter, descriptorsBefore,
              server.RssKiB(), server.PeakRssKiB());
  const bool served = FreshClientIsServed(fuzz.port, fuzz.appKey, fuzz.secretKey);
  std::printf("a fresh client afterwards: %s\n", served ? "served correctly" : "NOT SERVED");
  if (descriptorsAfter != descriptorsBefore) return Fail("descriptors left open");
  return served ? 0 : Fail("a fresh client was not served");
}
