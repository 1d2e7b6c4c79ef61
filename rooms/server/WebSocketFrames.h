// The WebSocket frame format (RFC 6455, section 5) as the service reads and writes it after
// the handshake: client frames masked, server frames not, no extensions. Pure functions on
// bytes, so the network code stays small and the format can be tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horde::rooms {

class WebSocketFrames {
 public:
  static constexpr std::uint8_t CONTINUATION = 0x0;
  static constexpr std::uint8_t TEXT = 0x1;
  static constexpr std::uint8_t BINARY = 0x2;
  static constexpr std::uint8_t CLOSE = 0x8;
  static constexpr std::uint8_t PING = 0x9;
  static constexpr std::uint8_t PONG = 0xa;

  struct Header {
    bool fin = false;
    bool reserved = false;  ///< an RSV bit set: an extension nobody agreed on
    std::uint8_t opcode = 0;
    bool masked = false;
    std::uint64_t length = 0;  ///< of the payload
    std::uint8_t mask[4] = {};
    std::size_t size = 0;  ///< of the header itself
  };

  /// The header at the start of bytes; empty while not all of it has arrived.
  static std::optional<Header> ReadHeader(std::string_view bytes);
  /// Unmasks a client's payload in place; offset is where data starts within the payload.
  static void Unmask(char* data, std::size_t size, const std::uint8_t mask[4], std::size_t offset = 0);
  /// Appends a whole unmasked frame, as a server sends it.
  static void Append(std::string& out, std::uint8_t opcode, std::string_view payload);
  /// Appends a close frame with its code.
  static void AppendClose(std::string& out, std::uint16_t code);
  /// The code of a close frame's payload (1005, "none given", when it has none).
  static std::uint16_t CloseCode(std::string_view payload);
};

}  // namespace horde::rooms
