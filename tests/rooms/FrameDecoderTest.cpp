// The frame decoder alone: every stream gives the same frames however it is cut into reads,
// and a stream that breaks the rules, lies about its lengths or outgrows the bound is closed
// with its code at once, never left waiting for bytes that cannot come.
#include "rooms/server/FrameDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RawSocket.h"

namespace horde::rooms::test {
namespace {

constexpr std::size_t LIMIT = 2048;
constexpr std::uint64_t TOP_BIT = std::uint64_t{1} << 63;
constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};

using Frames = WebSocketFrames;

// What the decoder made of a stream, one line a frame: "text:hello", "ping:x", "close 1002".
// A decoder that is still waiting at the end says "more".
std::vector<std::string> Decode(std::string bytes, const std::vector<std::size_t>& cuts) {
  FrameDecoder decoder(LIMIT);
  std::vector<std::string> seen;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (const std::size_t to : ends) {
    decoder.Feed(bytes.data() + from, to - from);
    from = to;
    for (;;) {
      const auto result = decoder.Next();
      if (result.status == FrameDecoder::Status::NeedMore) break;
      if (result.status == FrameDecoder::Status::Close) {
        seen.push_back("close " + std::to_string(result.closeCode));
        return seen;
      }
      const char* kind = result.opcode == Frames::TEXT     ? "text"
                         : result.opcode == Frames::BINARY ? "binary"
                         : result.opcode == Frames::PING   ? "ping"
                         : result.opcode == Frames::PONG   ? "pong"
                         : result.opcode == Frames::CLOSE  ? "close"
                                                           : "?";
      seen.push_back(std::string(kind) + ":" + std::string(result.payload));
    }
  }
  seen.push_back("more");
  return seen;
}

struct StreamCase {
  const char* why;
  std::string bytes;
  std::vector<std::string> frames;
};

std::vector<StreamCase> Streams() {
  const std::string move = R"({"op":"sendMove","room":"12","move":"{\"oldTileRow\":1,\"oldTileColumn\":0}"})";
  const std::string medium(300, 'm');          // the two-byte length form
  const std::string largest(LIMIT, 'L');       // exactly the bound
  const std::string half(LIMIT / 2 + 1, 'h');  // two of them pass it
  return {
      {"a move, the usual frame", RawSocket::Frame(move), {"text:" + move, "more"}},
      {"two frames and the start of a third",
       RawSocket::Frame("a") + RawSocket::Frame("b") + RawSocket::Frame("c").substr(0, 3),
       {"text:a", "text:b", "more"}},
      {"an empty message and a binary one",
       RawSocket::Frame("") + RawSocket::Frame("\x01\x02", Frames::BINARY),
       {"text:", "binary:\x01\x02", "more"}},
      {"the two-byte length form", RawSocket::Frame(medium), {"text:" + medium, "more"}},
      {"the eight-byte length form, honestly used", RawSocket::FrameDeclaring(3, "abc"), {"text:abc", "more"}},
      {"a message exactly at the bound", RawSocket::Frame(largest), {"text:" + largest, "more"}},
      {"fragments with a ping between them, and an empty last fragment",
       RawSocket::Frame("Zom", Frames::TEXT, false) + RawSocket::Frame("are you there", Frames::PING) +
           RawSocket::Frame("bie", Frames::CONTINUATION, false) + RawSocket::Frame("", Frames::CONTINUATION),
       {"ping:are you there", "text:Zombie", "more"}},
      {"a binary message in fragments keeps its kind",
       RawSocket::Frame("x", Frames::BINARY, false) + RawSocket::Frame("y", Frames::CONTINUATION),
       {"binary:xy", "more"}},
      {"pong and close",
       RawSocket::Frame("p", Frames::PONG) + RawSocket::Frame("\x03\xe8", Frames::CLOSE),
       {"pong:p", "close:\x03\xe8", "more"}},

      {"unmasked", RawSocket::Frame("{}", Frames::TEXT, true, false), {"close 1002"}},
      {"a reserved bit", std::string(1, '\xc1') + RawSocket::Frame("{}").substr(1), {"close 1002"}},
      {"an unknown opcode", RawSocket::Frame("{}", 0x3), {"close 1002"}},
      {"an unknown control opcode", RawSocket::Frame("{}", 0xb), {"close 1002"}},
      {"a continuation with no message", RawSocket::Frame("{}", Frames::CONTINUATION), {"close 1002"}},
      {"a new message inside a fragmented one",
       RawSocket::Frame("a", Frames::TEXT, false) + RawSocket::Frame("b"),
       {"close 1002"}},
      {"a fragmented ping", RawSocket::Frame("x", Frames::PING, false), {"close 1002"}},
      {"a ping of 126 bytes", RawSocket::Frame(std::string(126, 'p'), Frames::PING), {"close 1002"}},
      {"one byte past the bound", RawSocket::Frame(largest + "L"), {"close 1009"}},
      {"fragments that pass the bound together",
       RawSocket::Frame(half, Frames::TEXT, false) + RawSocket::Frame(half, Frames::CONTINUATION),
       {"close 1009"}},
      {"frames after a refusal are not read", RawSocket::Frame("{}", 0x3) + RawSocket::Frame("late"), {"close 1002"}},

      // Lengths a peer lies about: each is refused on its header, before any payload.
      {"a continuation declaring 2^64-1, whose sum with the message so far wraps",
       RawSocket::Frame("a", Frames::TEXT, false) + RawSocket::FrameDeclaring(ALL_ONES, "xyz", Frames::CONTINUATION),
       {"close 1002"}},
      {"a length with its top bit set", RawSocket::FrameDeclaring(TOP_BIT, "xyz"), {"close 1002"}},
      {"a continuation declaring 2^63-1, the largest length there is",
       RawSocket::Frame("a", Frames::TEXT, false) + RawSocket::FrameDeclaring(TOP_BIT - 1, "xyz", Frames::CONTINUATION),
       {"close 1009"}},
      {"a message declaring 2^63-1", RawSocket::FrameDeclaring(TOP_BIT - 1, "xyz"), {"close 1009"}},
      {"a ping declaring 2^64-1", RawSocket::FrameDeclaring(ALL_ONES, "", Frames::PING), {"close 1002"}},
      {"a ping declaring 126 in the eight-byte form", RawSocket::FrameDeclaring(126, "", Frames::PING), {"close 1002"}},
  };
}

TEST(FrameDecoderTest, EveryStreamGivesTheSameFramesHoweverItIsCut) {
  for (const auto& stream : Streams()) {
    EXPECT_EQ(Decode(stream.bytes, {}), stream.frames) << stream.why << ", in one read";
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < stream.bytes.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(Decode(stream.bytes, everyByte), stream.frames) << stream.why << ", a byte a read";
    if (stream.bytes.size() > 400) continue;
    for (std::size_t cut = 1; cut < stream.bytes.size(); ++cut) {
      ASSERT_EQ(Decode(stream.bytes, {cut}), stream.frames) << stream.why << ", cut after byte " << cut;
    }
  }
}

// A peer that declares a message it never finishes is held to the bound by what it sends:
// the decoder takes every byte it is fed and never waits for more than the bound.
TEST(FrameDecoderTest, AMessageThatNeverEndsIsRefusedAtTheBound) {
  FrameDecoder decoder(LIMIT);
  std::string first = RawSocket::Frame(std::string(100, 'a'), Frames::TEXT, false);
  decoder.Feed(first.data(), first.size());
  ASSERT_EQ(decoder.Next().status, FrameDecoder::Status::NeedMore);
  std::size_t fed = 100;
  FrameDecoder::Result result;
  while (fed < 100 * LIMIT) {
    std::string more = RawSocket::Frame(std::string(100, 'b'), Frames::CONTINUATION, false);
    decoder.Feed(more.data(), more.size());
    fed += 100;
    result = decoder.Next();
    if (result.status != FrameDecoder::Status::NeedMore) break;
  }
  EXPECT_EQ(result.status, FrameDecoder::Status::Close);
  EXPECT_EQ(result.closeCode, FrameDecoder::CLOSE_TOO_BIG);
  EXPECT_LE(fed, LIMIT + 100);
  // And it stays closed.
  std::string late = RawSocket::Frame("late");
  decoder.Feed(late.data(), late.size());
  EXPECT_EQ(decoder.Next().status, FrameDecoder::Status::Close);
}

}  // namespace
}  // namespace horde::rooms::test
