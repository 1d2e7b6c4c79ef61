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
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unmasked", RawSocket::Frame("{}", WebSocketFrames::TEXT, true, false)},
      {"reserved bit", std::string(1, '\xc1') + RawSocket::Frame("{}").substr(1)},
      {"unknown opcode", RawSocket::Frame("{}", 0x3)},
      {"continuation first", RawSocket::Frame("{}", WebSocketFrames::CONTINUATION)},
      {"fragmented ping", RawSocket::Frame("x", WebSocketFrames::PING, false)},
      {"text message not UTF-8, split in two fragments",
       RawSocket::Frame("{\"op\":\"getRooms\",\"x\":\"\xc3", WebSocketFrames::TEXT, false) +
           RawSocket::Frame("(\"}", WebSocketFrames::CONTINUATION)},
      {"message too large in two fragments", RawSocket::Frame(tooLong, WebSocketFrames::TEXT, false) +
                                                 RawSocket::Frame(tooLong, WebSocketFrames::CONTINUATION)},
  };
  for (const auto& [name, bytes] : cases) {
    RawSocket client(service.Port());
    client.SendBytes(bytes);
    const auto frames = FramesOf(client.Receive());
    ASSERT_EQ(frames.size(), 2u) << name;
    EXPECT_EQ(frames[1].opcode, WebSocketFrames::CLOSE) << name;
    const int expected = name.rfind("message", 0) == 0 ? 1009 : name.rfind("text", 0) == 0 ? 1007 : 1002;
    EXPECT_EQ(WebSocketFrames::CloseCode(frames[1].payload), expected) << name;
  }
  // A close from the client is answered with the same code.
  RawSocket client(service.Port());
  client.SendBytes(RawSocket::Frame(std::string("\x03\xe8", 2), WebSocketFrames::CLOSE));
  const auto frames = FramesOf(client.Receive());
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(WebSocketFrames::CloseCode(frames[1].payload), 1000);
}

}  // namespace
}  // namespace horde::rooms::test
