/*
 * Translates between raw bytes and frames without keeping state. A reader calls ReadHeader on the
 * start of its buffer until a header comes back, finds the payload behind header.size bytes and
 * passes it to Unmask; a writer appends finished frames to its output.
 */
#include "rooms/server/WebSocketFrames.h"

namespace horde::rooms {

// Only decodes: reserved bits, a missing mask or a huge length are reported in the header for the
// caller to judge.
std::optional<WebSocketFrames::Header> WebSocketFrames::ReadHeader(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  // Char may be signed; without the cast, bytes from 0x80 up would be sign-extended and spoil the
  // length.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  Header header;
  header.fin = (byte(0) & 0x80) != 0;
  header.reserved = (byte(0) & 0x70) != 0;
  header.opcode = byte(0) & 0x0f;
  header.masked = (byte(1) & 0x80) != 0;
  std::size_t at = 2;
  const std::uint8_t length7 = byte(1) & 0x7f;
  if (length7 < 126) {
    header.length = length7;
  } else {
    // 126 announces a 2-byte length and 127 an 8-byte one, high byte first: 126, 0x01, 0x2c means
    // 300.
    const std::size_t extra = length7 == 126 ? 2 : 8;
    if (bytes.size() < at + extra) return std::nullopt;
    for (std::size_t i = 0; i < extra; ++i) header.length = (header.length << 8) | byte(at + i);
    at += extra;
  }
  if (header.masked) {
    if (bytes.size() < at + 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) header.mask[i] = byte(at + i);
    at += 4;
  }
  header.size = at;
  return header;
}

// The offset keeps the mask in step when a payload is unmasked in pieces: a piece starting at
// offset 5 begins with mask[1].
void WebSocketFrames::Unmask(char* data, std::size_t size, const std::uint8_t mask[4], std::size_t offset) {
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(data[i] ^ mask[(offset + i) & 3]);
}

void WebSocketFrames::Append(std::string& out, std::uint8_t opcode, std::string_view payload) {
  out.push_back(static_cast<char>(0x80 | opcode));
  const std::size_t size = payload.size();
  // Picks the shortest length form that fits, as the protocol demands.
  if (size < 126) {
    out.push_back(static_cast<char>(size));
  } else if (size <= 0xffff) {
    out.push_back(static_cast<char>(126));
    for (int shift = 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>(size >> shift));
  } else {
    out.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(size >> shift));
  }
  out.append(payload);
}

void WebSocketFrames::AppendClose(std::string& out, std::uint16_t code) {
  const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
  Append(out, CLOSE, std::string_view(payload, 2));
}

std::uint16_t WebSocketFrames::CloseCode(std::string_view payload) {
  // A single byte is no complete code and also gives 1005.
  if (payload.size() < 2) return 1005;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(payload[0]) << 8) |
                                    static_cast<std::uint8_t>(payload[1]));
}

}  // namespace horde::rooms
