// Writes the frames the room service sends: its hello, the reply to each request and the
// notifications to a room's subscribers (formats in docs/protocol.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rooms/protocol/ResultCode.h"
#include "rooms/server/Outbox.h"

namespace horde::rooms {

class ServiceMessages {
 public:
  /// The first frame on every connection: who we are and which protocol versions we speak.
  static SharedText Hello(std::size_t maxFrameBytes);
  /// The answer to a request: its op and id, the result code and any fields of the answer.
  static SharedText Reply(std::string_view op, std::optional<std::uint64_t> id, ResultCode code,
                          nlohmann::json fields = nullptr);
  /// A notification named event with its fields.
  static SharedText Event(std::string_view event, nlohmann::json fields);
  /// The move notification, written directly: it is by far the most frequent frame.
  static SharedText MoveCompleted(std::string_view roomId, std::string_view sender, std::string_view move,
                                  std::string_view nextTurn);
  /// The same into out (cleared first), so that the move path can reuse one buffer; a fair
  /// match's move carries its number in the receiver's stream.
  static void WriteMoveCompleted(std::string& out, std::string_view roomId, std::string_view sender,
                                 std::string_view move, std::string_view nextTurn,
                                 std::optional<std::uint64_t> seq = std::nullopt);
  /// A reply without fields into out (cleared first).
  static void WriteReply(std::string& out, std::string_view op, std::optional<std::uint64_t> id, ResultCode code);

  /// Appends text as a JSON string. The text must be valid UTF-8 (the parser has checked every
  /// text that comes from a client).
  static void AppendQuoted(std::string& out, std::string_view text);
};

}  // namespace horde::rooms
