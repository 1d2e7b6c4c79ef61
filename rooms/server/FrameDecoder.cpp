#include "rooms/server/FrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace horde::rooms {
namespace {

bool IsControl(std::uint8_t opcode) { return opcode >= WebSocketFrames::CLOSE; }

}  // namespace

FrameDecoder::Result FrameDecoder::Next() {
  // What the last call returned is no longer needed.
  if (messageDelivered) {
    message = std::string();  // an idle connection holds no message buffer
    messageDelivered = false;
  }
  if (controlDelivered) {
    control.clear();
    controlDelivered = false;
  }
  if (failCode != 0) return {Status::Close, 0, {}, failCode, failWhy};
  for (;;) {
    if (!inFrame) {
      if (inputLeft == 0) return {};
      if (headerHave == 0) {
        // The usual case: the whole header lies in this read.
        if (auto header = WebSocketFrames::ReadHeader(std::string_view(input, inputLeft))) {
          frame = *header;
          input += frame.size;
          inputLeft -= frame.size;
        } else if (!GatherHeader()) {
          return {};
        }
      } else if (!GatherHeader()) {
        return {};
      }
      if (const Refusal refusal = Check(frame); refusal.code != 0) return Fail(refusal.code, refusal.why);
      inFrame = true;
      payloadLeft = frame.length;
      maskOffset = 0;
      if (frame.opcode != WebSocketFrames::CONTINUATION && !IsControl(frame.opcode)) messageOpcode = frame.opcode;
      // A frame that is a whole message (or a control frame) and lies whole in this read is
      // handed out where it lies: a move costs no copy.
      const bool alone = IsControl(frame.opcode) || (frame.fin && frame.opcode != WebSocketFrames::CONTINUATION);
      if (alone && payloadLeft <= inputLeft) {
        const auto size = static_cast<std::size_t>(payloadLeft);
        WebSocketFrames::Unmask(input, size, frame.mask);
        Result result{Status::Frame, frame.opcode, std::string_view(input, size)};
        input += size;
        inputLeft -= size;
        inFrame = false;
        return result;
      }
    }
    if (!GatherPayload()) return Fail(CLOSE_TOO_BIG, "frame too large");
    if (payloadLeft > 0) return {};
    inFrame = false;
    if (IsControl(frame.opcode)) {
      controlDelivered = true;
      return {Status::Frame, frame.opcode, control};
    }
    if (!frame.fin) {
      assembling = true;  // the next data frame must be its continuation
      continue;
    }
    assembling = false;
    messageDelivered = true;
    return {Status::Frame, messageOpcode, message};
  }
}

bool FrameDecoder::GatherHeader() {
  for (;;) {
    // Two bytes say how long the rest of the header is.
    std::size_t need = 2;
    if (headerHave >= 2) {
      const std::uint8_t length7 = headerBytes[1] & 0x7f;
      need += length7 == 127 ? 8 : length7 == 126 ? 2 : 0;
      if (headerBytes[1] & 0x80) need += 4;
      if (headerHave == need) break;
    }
    if (inputLeft == 0) return false;
    const std::size_t take = std::min(need - headerHave, inputLeft);
    std::memcpy(headerBytes + headerHave, input, take);
    headerHave = static_cast<std::uint8_t>(headerHave + take);
    input += take;
    inputLeft -= take;
  }
  frame = *WebSocketFrames::ReadHeader(std::string_view(reinterpret_cast<const char*>(headerBytes), headerHave));
  headerHave = 0;
  return true;
}

bool FrameDecoder::GatherPayload() {
  const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(payloadLeft, inputLeft));
  std::string& into = IsControl(frame.opcode) ? control : message;
  const std::size_t bound = IsControl(frame.opcode) ? 125 : maxMessageBytes;
  // The header's length was checked against the bound already; this keeps the buffer bounded
  // on its own, whatever the header said.
  if (into.size() > bound || take > bound - into.size()) return false;
  WebSocketFrames::Unmask(input, take, frame.mask, maskOffset);
  into.append(input, take);
  input += take;
  inputLeft -= take;
  payloadLeft -= take;
  maskOffset = static_cast<std::uint8_t>((maskOffset + take) & 3);
  return true;
}

FrameDecoder::Refusal FrameDecoder::Check(const Header& header) const {
  if (header.reserved || !header.masked) return {CLOSE_PROTOCOL_ERROR, "bad frame"};
  // A 64-bit length has its top bit clear (RFC 6455, 5.2).
  if (header.length >> 63) return {CLOSE_PROTOCOL_ERROR, "bad frame length"};
  switch (header.opcode) {
    case WebSocketFrames::CLOSE:
    case WebSocketFrames::PING:
    case WebSocketFrames::PONG:
      if (header.length > 125 || !header.fin) return {CLOSE_PROTOCOL_ERROR, "bad frame"};
      return {};
    case WebSocketFrames::CONTINUATION:
      if (!assembling) return {CLOSE_PROTOCOL_ERROR, "continuation without a message"};
      break;
    case WebSocketFrames::TEXT:
    case WebSocketFrames::BINARY:
      if (assembling) return {CLOSE_PROTOCOL_ERROR, "new message inside a fragmented one"};
      break;
    default:
      return {CLOSE_PROTOCOL_ERROR, "unknown frame type"};
  }
  // message never holds more than the bound, so the subtraction cannot wrap.
  if (header.length > maxMessageBytes - message.size()) return {CLOSE_TOO_BIG, "frame too large"};
  return {};
}

FrameDecoder::Result FrameDecoder::Fail(std::uint16_t code, const char* why) {
  failCode = code;
  failWhy = why;
  Release();
  return {Status::Close, 0, {}, code, why};
}

void FrameDecoder::Release() {
  message = std::string();
  control = std::string();
  input = nullptr;
  inputLeft = 0;
}

}  // namespace horde::rooms
