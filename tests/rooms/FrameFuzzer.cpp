#include "FrameFuzzer.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>

#include "RawSocket.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/RequestWriter.h"

namespace horde::rooms::test {
namespace {

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One thread's share: a few connections at a time, each sent bursts of frames and ended at
// random.
void Fuzz(const FuzzSettings& settings, unsigned seed, std::atomic<std::int64_t>& budget, FuzzReport& report) {
  std::mt19937 random(seed);
  const auto seeds = FuzzSeeds(settings.appKey, settings.secretKey);
  std::vector<std::unique_ptr<RawSocket>> sockets(static_cast<std::size_t>(settings.connections));
  std::uint64_t users = 0;
  for (;;) {
    auto& socket = sockets[random() % sockets.size()];
    if (!socket) {
      try {
        socket = std::make_unique<RawSocket>(settings.port);
      } catch (const std::exception&) {
        ++report.refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      ++report.connections;
      if (random() % 2) {
        const std::string user = "Fuzz" + std::to_string(seed) + "#" + std::to_string(users++);
        socket->SendFrames({RequestWriter::Connect(1, user, settings.appKey, settings.secretKey, Now(),
                                                   ConnectSignature::RandomHex(16), 1 + random() % 2)});
      }
    }
    std::int64_t burst = 1 + static_cast<std::int64_t>(random() % 40);
    const std::int64_t left = budget.fetch_sub(burst);
    if (left <= 0) break;
    burst = std::min(burst, left);
    std::string bytes;
    for (std::int64_t i = 0; i < burst; ++i) {
      const std::string& seedFrame = seeds[random() % seeds.size()];
      const int kind = static_cast<int>(random() % 16);
      if (kind == 0) {
        bytes += RandomBytes(random);  // not even a frame
      } else if (kind == 1) {
        bytes += RawSocket::Frame(RandomBytes(random), static_cast<std::uint8_t>(random() % 16), random() % 2);
      } else if (kind == 2) {
        bytes += LyingFrame(random() % 2 ? seedFrame : RandomBytes(random), random);
      } else {
        bytes += RawSocket::Frame(kind < 6 ? seedFrame : Mutate(seedFrame, random));
      }
    }
    socket->SendBytes(bytes);
    report.frames += static_cast<std::uint64_t>(burst);
    switch (random() % 12) {
      case 0:
      case 1:
        socket->Reset();  // while the replies are on their way
        ++report.resets;
        socket.reset();
        break;
      case 2:
        socket->HalfClose();
        socket.reset();
        break;
      case 3:
        socket.reset();
        break;
      default:
        socket->Receive(std::chrono::milliseconds(0));
        break;
    }
  }
  for (auto& socket : sockets) {
    if (socket && random() % 2) socket->Reset();
  }
}

}  // namespace

std::vector<std::string> FuzzSeeds(const std::string& appKey, const std::string& secretKey) {
  return {
      RequestWriter::Connect(1, "Ann#1", appKey, secretKey, 1'700'000'000, "00112233445566778899aabbccddeeff"),
      RequestWriter::GetRooms(2, 1, 2),
      RequestWriter::ForRoom(3, "getRoomInfo", "1"),
      RequestWriter::CreateRoom(4, "Room Name", "Ann#1", 2,
                                {{"Password", "12345"}, {"HomePlayerAnn#1", "[\"0,0,BlueFlag\"]"}}, 30),
      RequestWriter::ForRoom(5, "joinRoom", "1"),
      RequestWriter::ForRoom(6, "subscribeRoom", "1"),
      RequestWriter::UpdateProperties(7, "1", {{"AwayPlayer", "[]"}, {"n", {1, {2, 3}}}}, {"x"}),
      RequestWriter::ForRoom(8, "startGame", "1"),
      RequestWriter::SendMove(9, "1", R"({"oldTileRow":1,"oldTileColumn":0})"),
      RequestWriter::ForRoom(10, "leaveRoom", "1"),
      RequestWriter::Disconnect(11),
  };
}

std::string Mutate(std::string text, std::mt19937& random) {
  static const std::vector<std::string> tokens = {
      "{",       "}",       "[",    "]",      "\"",       ":",
      ",",       "null",    "true", "-1",     "1e999",    "18446744073709551616",
      "\\u0000", "\\ud800", "\xff", "\"op\"", "\"room\"", "\"move\"",
      "0.5",     "\"\"",    "{}",   "[]"};
  const int edits = 1 + static_cast<int>(random() % 4);
  // An erase or a cut at position 0 can empty the text, and the modulo below needs a size above
  // zero, so the edits stop there.
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = random() % text.size();
    switch (random() % 5) {
      case 0:
        text[at] = static_cast<char>(random());
        break;
      case 1:
        text.erase(at, 1 + random() % 8);
        break;
      case 2:
        text.insert(at, tokens[random() % tokens.size()]);
        break;
      case 3:
        text.resize(at);
        break;
      default:
        text.insert(at, text.substr(random() % text.size(), random() % 16));
        break;
    }
  }
  return text;
}

std::string LyingFrame(const std::string& text, std::mt19937& random) {
  constexpr std::uint64_t TOP_BIT = std::uint64_t{1} << 63;
  static const std::uint64_t edges[] = {
      ~std::uint64_t{0}, ~std::uint64_t{0} - 1, TOP_BIT, TOP_BIT - 1, 0xffffffff, 0x10000, 0xffff, 126, 125, 0};
  std::uint64_t length = 0;
  switch (random() % 4) {
    case 0:
      length = edges[random() % std::size(edges)];
      break;
    case 1:
      length = (std::uint64_t{random()} << 32) | random();
      break;
    case 2: {
      const auto off = static_cast<std::int64_t>(random() % 17) - 8;
      length = static_cast<std::uint64_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(text.size()) + off));
      break;
    }
    default:
      length = std::uint64_t{1} << (random() % 64);
      break;
  }
  static const std::uint8_t opcodes[] = {0x0, 0x1, 0x2, 0x8, 0x9, 0xa};
  const std::uint8_t opcode = opcodes[random() % std::size(opcodes)];
  static const int forms[] = {0, 2, 8};
  std::string frame = RawSocket::FrameDeclaring(length, text, opcode, random() % 4 != 0, forms[random() % 3]);
  if (random() % 2) frame = RawSocket::Frame(text.substr(0, random() % 8), 0x1, false) + frame;
  return frame;
}

std::string RandomBytes(std::mt19937& random) {
  std::string bytes(random() % 64, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

FuzzReport RunFrameFuzz(const FuzzSettings& settings) {
  std::atomic<std::int64_t> budget{static_cast<std::int64_t>(settings.frames)};
  // Sized before any thread starts, so the references handed to the threads stay valid.
  std::vector<FuzzReport> reports(static_cast<std::size_t>(settings.threads));
  std::vector<std::thread> threads;
  for (int t = 0; t < settings.threads; ++t) {
    threads.emplace_back([&, t] { Fuzz(settings, settings.seed + static_cast<unsigned>(t), budget, reports[t]); });
  }
  FuzzReport total;
  for (int t = 0; t < settings.threads; ++t) {
    // The counters are plain integers, so a report may be read only after its thread has been
    // joined.
    threads[t].join();
    total.frames += reports[t].frames;
    total.connections += reports[t].connections;
    total.resets += reports[t].resets;
    total.refused += reports[t].refused;
  }
  return total;
}

}  // namespace horde::rooms::test
