// Reads one client connection's byte stream into whole WebSocket messages and control frames,
// however the bytes are cut into reads. RoomServer keeps one per connection and hands it every
// read; the decoder alone decides what the stream may do (RFC 6455 section 5 and the service's
// size limit), so nothing a peer sends can make the server wait for a frame that cannot come
// or hold more than one message's worth of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rooms/server/WebSocketFrames.h"

namespace horde::rooms {

class FrameDecoder {
 public:
  static constexpr std::uint16_t CLOSE_PROTOCOL_ERROR = 1002;
  static constexpr std::uint16_t CLOSE_TOO_BIG = 1009;
  /// The longest header: two bytes, an eight-byte length and a four-byte mask.
  static constexpr std::size_t MAX_HEADER_BYTES = 14;

  enum class Status {
    Frame,     ///< a whole message (its fragments joined) or a control frame
    NeedMore,  ///< every byte fed so far is used; feed the next read
    Close,     ///< the stream broke the rules: close with closeCode; nothing more is read
  };

  struct Result {
    Status status = Status::NeedMore;
    /// TEXT or BINARY for a message (never CONTINUATION), else CLOSE, PING or PONG.
    std::uint8_t opcode = 0;
    /// Unmasked. Points into the bytes fed or into the decoder: valid until the next call.
    std::string_view payload;
    std::uint16_t closeCode = 0;
    const char* why = "";  ///< for the log, with Close
  };

  /// maxMessageBytes bounds a single frame and a fragmented message's frames together.
  explicit FrameDecoder(std::size_t maxMessageBytes) : maxMessageBytes(maxMessageBytes) {}

  /// Hands over the next bytes of the stream. They are unmasked in place and a payload that
  /// lies whole within them is returned where it lies, so they must stay untouched until
  /// Next() has answered NeedMore (or Close).
  void Feed(char* data, std::size_t size) {
    input = data;
    inputLeft = size;
  }
  /// The next frame of what was fed, NeedMore once all of it is used, or Close (for good).
  Result Next();

  /// Lets go of the memory of an unfinished message (the connection is over).
  void Release();

 private:
  using Header = WebSocketFrames::Header;

  struct Refusal {
    std::uint16_t code = 0;  ///< 0: the frame may be read
    const char* why = "";
  };

  Result Fail(std::uint16_t code, const char* why);
  /// The frame rules that the header alone decides, with the message so far.
  Refusal Check(const Header& header) const;
  /// Takes header bytes from the input into headerBytes; true once the header is whole.
  bool GatherHeader();
  /// Moves what the input holds of the frame's payload to where it is put together; false
  /// when that would pass the bound.
  bool GatherPayload();
  Result FinishFrame();

  std::size_t maxMessageBytes;
  char* input = nullptr;
  std::size_t inputLeft = 0;

  // A header cut by the end of a read.
  std::uint8_t headerBytes[MAX_HEADER_BYTES] = {};
  std::uint8_t headerHave = 0;

  // The frame whose payload is still arriving.
  bool inFrame = false;
  Header frame;
  std::uint64_t payloadLeft = 0;
  std::uint8_t maskOffset = 0;  // where the mask stands, modulo 4

  // The payload of data frames that did not arrive whole in one read, or of a fragmented
  // message: never more than maxMessageBytes, however the peer declares its lengths.
  bool assembling = false;  // a message's first fragment has come, its last not yet
  std::uint8_t messageOpcode = 0;
  std::string message;
  std::string control;  // a control frame cut by a read (at most 125 bytes)
  bool messageDelivered = false;
  bool controlDelivered = false;

  // Once the stream has broken the rules it stays refused.
  std::uint16_t failCode = 0;
  const char* failWhy = "";
};

}  // namespace horde::rooms
