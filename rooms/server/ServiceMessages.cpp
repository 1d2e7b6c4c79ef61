/*
 * Turns the service's answers and notifications into JSON text. Frames with varied fields are
 * built as a JSON value and dumped, while moves and replies without fields are written straight
 * into a string, which spares the JSON tree. Both ways must yield the same format, so a change to
 * one kind of reply has to be made in both. The shared results are constant text, so one frame can
 * go to several receivers.
 */
#include "rooms/server/ServiceMessages.h"

#include <charconv>

#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms {

using nlohmann::json;

namespace {
// dump throws on text that is not valid UTF-8, so callers must pass only checked strings.
SharedText Share(const json& message) { return std::make_shared<const std::string>(message.dump()); }
}  // namespace

SharedText ServiceMessages::Hello(std::size_t maxFrameBytes) {
  return Share({{"event", "hello"},
                {"service", SERVICE_NAME},
                {"version", SERVICE_VERSION},
                {"protocol", PROTOCOL_VERSION},
                {"minProtocol", MIN_PROTOCOL_VERSION},
                {"maxFrameBytes", maxFrameBytes}});
}

// For a"b the loop copies the run a, writes \" and starts a new run at index 2; the append after
// the loop adds b.
void ServiceMessages::AppendQuoted(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  // Runs of characters that need no escape are copied whole.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so the bytes of multi-byte UTF-8 characters compare above 0x20 and pass through.
    // As negative chars they would be taken for control characters.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, runStart, i - runStart);
    runStart = i + 1;
    if (byte >= 0x20) {
      out.push_back('\\');
      out.push_back(static_cast<char>(byte));
    } else {
      out.append("\\u00");
      out.push_back(HEX[byte >> 4]);
      out.push_back(HEX[byte & 0xf]);
    }
  }
  out.append(text, runStart, text.size() - runStart);
  out.push_back('"');
}

void ServiceMessages::WriteMoveCompleted(std::string& out, std::string_view roomId, std::string_view sender,
                                         std::string_view move, std::string_view nextTurn,
                                         std::optional<std::uint64_t> seq) {
  out.clear();
  // The fixed text and quotes take 80 bytes, which leaves 16 digits for seq. Escapes may need
  // more, and then the string simply grows.
  out.reserve(96 + roomId.size() + sender.size() + move.size() + nextTurn.size());
  out.append(R"({"event":"moveCompleted","roomId":)");
  AppendQuoted(out, roomId);
  out.append(R"(,"sender":)");
  AppendQuoted(out, sender);
  out.append(R"(,"move":)");
  AppendQuoted(out, move);
  out.append(R"(,"nextTurn":)");
  AppendQuoted(out, nextTurn);
  if (seq) {
    // The largest 64-bit number has 20 digits, so to_chars always has room. It writes no
    // terminator, hence the length taken from ptr.
    char number[24];
    out.append(R"(,"seq":)");
    out.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, *seq).ptr - number));
  }
  out.push_back('}');
}

SharedText ServiceMessages::MoveCompleted(std::string_view roomId, std::string_view sender, std::string_view move,
                                          std::string_view nextTurn) {
  auto text = std::make_shared<std::string>();
  WriteMoveCompleted(*text, roomId, sender, move, nextTurn);
  return text;
}

void ServiceMessages::WriteReply(std::string& out, std::string_view op, std::optional<std::uint64_t> id,
                                 ResultCode code) {
  out.clear();
  out.append(R"({"reply":)");
  AppendQuoted(out, op.empty() ? std::string_view("error") : op);
  char number[24];
  if (id) {
    out.append(R"(,"id":)");
    out.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, *id).ptr - number));
  }
  out.append(R"(,"code":)");
  out.append(number, static_cast<std::size_t>(
                         std::to_chars(number, number + sizeof number, static_cast<int>(code)).ptr - number));
  out.push_back('}');
}

SharedText ServiceMessages::Reply(std::string_view op, std::optional<std::uint64_t> id, ResultCode code, json fields) {
  if (fields.is_null() || fields.empty()) {
    // The answer of most requests: no fields, written without building a JSON value.
    auto text = std::make_shared<std::string>();
    WriteReply(*text, op, id, code);
    return text;
  }
  // Set after the caller's fields, so these names win over a field of the same name.
  fields["reply"] = op.empty() ? std::string_view("error") : op;
  if (id) fields["id"] = *id;
  fields["code"] = static_cast<int>(code);
  return Share(fields);
}

SharedText ServiceMessages::Event(std::string_view event, json fields) {
  fields["event"] = event;
  return Share(fields);
}

}  // namespace horde::rooms
