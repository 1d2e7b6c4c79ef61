// The WebSocket framing the service reads by itself after the handshake: fragmented messages
// with control frames between the fragments, pings answered, and frames that break the rules
// closed with the right code.
#include "RawSocket.h"
#include "RoomsFixture.h"
#include "rooms/server/WebSocketFrames.h"

namespace horde::rooms::test {
namespace {

class FramingTest : public RoomsFixture {};

struct ServerFrame {
  std::uint8_t opcode;
  std::string payload;
};

// The frames the service sent, in order (the hello first).
std::vector<ServerFrame> FramesOf(const std::string& bytes) {
  std::vector<ServerFrame> frames;
  std::size_t at = 0;
  while (auto header = WebSocketFrames::ReadHeader(std::string_view(bytes).substr(at))) {
    if (bytes.size() - at - header->size < header->length) break;
    frames.push_back({header->opcode, bytes.substr(at + header->size, header->length)});
    at += header->size + header->length;
  }
  return frames;
}

TEST_F(FramingTest, AFragmentedRequestWithAPingBetweenIsReadAsOne) {
  RawSocket client(service.Port());
  // The last cut falls inside a two-byte character: UTF-8 is checked on the whole message.
  const std::string search = R"({"op":"getRooms","id":5,"minUsers":0,"maxUsers":2,"note":"Zombi)"
                             "\xc3\xa9\"}";
  const std::size_t cut = search.find('\xc3') + 1;
  client.SendBytes(RawSocket::Frame(search.substr(0, 10), WebSocketFrames::TEXT, false) +
                   RawSocket::Frame("are you there", WebSocketFrames::PING) +
                   RawSocket::Frame(search.substr(10, cut - 10), WebSocketFrames::CONTINUATION, false) +
                   RawSocket::Frame(search.substr(cut), WebSocketFrames::CONTINUATION, true));
  const auto frames = FramesOf(client.Receive());
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].opcode, WebSocketFrames::PONG);
  EXPECT_EQ(frames[1].payload, "are you there");
  EXPECT_EQ(json::parse(frames[2].payload), json({{"reply", "getRooms"}, {"id", 5}, {"code", 5}}));
}

TEST_F(FramingTest, FramesThatBreakTheRulesCloseWithTheirCode) {
  const std::string tooLong(service.Config().maxFrameBytes / 2 + 1, ' ');
  const std::string fragment = RawSocket::Frame("{\"op\":", WebSocketFrames::TEXT, false);
  constexpr std::uint64_t topBit = std::uint64_t{1} << 63;
  struct Case {
    const char* name;
    std::string bytes;
    std::uint16_t code;
  };
  const std::vector<Case> cases = {
      {"unmasked", RawSocket::Frame("{}", WebSocketFrames::TEXT, true, false), 1002},
      {"reserved bit", std::string(1, '\xc1') + RawSocket::Frame("{}").substr(1), 1002},
      {"unknown opcode", RawSocket::Frame("{}", 0x3), 1002},
      {"continuation first", RawSocket::Frame("{}", WebSocketFrames::CONTINUATION), 1002},
      {"fragmented ping", RawSocket::Frame("x", WebSocketFrames::PING, false), 1002},
      {"text message not UTF-8, split in two fragments",
       RawSocket::Frame("{\"op\":\"getRooms\",\"x\":\"\xc3", WebSocketFrames::TEXT, false) +
           RawSocket::Frame("(\"}", WebSocketFrames::CONTINUATION),
       1007},
      {"message too large in two fragments",
       RawSocket::Frame(tooLong, WebSocketFrames::TEXT, false) +
           RawSocket::Frame(tooLong, WebSocketFrames::CONTINUATION),
       1009},
      // Lengths that only a hostile peer declares: the sum with the message so far would wrap.
      {"continuation declaring 2^64-1",
       fragment + RawSocket::FrameDeclaring(~std::uint64_t{0}, "x", WebSocketFrames::CONTINUATION), 1002},
      {"length with its top bit set", RawSocket::FrameDeclaring(topBit, "x"), 1002},
      {"continuation declaring 2^63-1",
       fragment + RawSocket::FrameDeclaring(topBit - 1, "x", WebSocketFrames::CONTINUATION), 1009},
  };
  for (const auto& [name, bytes, code] : cases) {
    RawSocket client(service.Port());
    client.SendBytes(bytes);
    const auto frames = FramesOf(client.Receive());
    ASSERT_EQ(frames.size(), 2u) << name;
    EXPECT_EQ(frames[1].opcode, WebSocketFrames::CLOSE) << name;
    EXPECT_EQ(WebSocketFrames::CloseCode(frames[1].payload), code) << name;
  }
  // A close from the client is answered with the same code.
  RawSocket client(service.Port());
  client.SendBytes(RawSocket::Frame(std::string("\x03\xe8", 2), WebSocketFrames::CLOSE));
  const auto frames = FramesOf(client.Receive());
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(WebSocketFrames::CloseCode(frames[1].payload), 1000);
}

// A peer that has not connected declares an endless continuation and keeps sending: it is
// closed on the header, and the service goes on answering new clients.
TEST_F(FramingTest, APeerDeclaringAnEndlessFrameDoesNotHoldUpTheService) {
  for (const std::uint64_t declared : {~std::uint64_t{0}, ~std::uint64_t{0} - 16, std::uint64_t{1} << 62}) {
    RawSocket hostile(service.Port());
    hostile.SendBytes(RawSocket::Frame("{\"op\":", WebSocketFrames::TEXT, false) +
                      RawSocket::FrameDeclaring(declared, "", WebSocketFrames::CONTINUATION));
    // More than the service's read buffer holds, had it kept waiting for the frame's end. The
    // service closes with 1002 or 1009 (the table above); here its close may be lost to the
    // reset that bytes sent after it cause, so only the service's own state is checked.
    hostile.SendBytes(std::string(service.Config().maxFrameBytes + 128 * 1024, 'z'));
    hostile.Receive(std::chrono::milliseconds(50));

    RawSocket fresh(service.Port());  // throws when the handshake gets no answer
    const auto hello = FramesOf(fresh.Receive(std::chrono::milliseconds(100)));
    ASSERT_FALSE(hello.empty()) << declared;
    EXPECT_EQ(json::parse(hello[0].payload).value("event", ""), "hello") << declared;
  }
}

}  // namespace
}  // namespace horde::rooms::test
