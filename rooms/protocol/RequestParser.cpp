#include "rooms/protocol/RequestParser.h"

#include <limits>

namespace horde::rooms {
namespace {

using nlohmann::json;

constexpr std::uint64_t MAX_REQUEST_ID = (std::uint64_t{1} << 53);  // exact in a JSON double

bool IsPrintable(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Reads typed fields from the request object and remembers the first thing that was wrong.
class FieldReader {
 public:
  explicit FieldReader(const json& object) : object(object) {}

  bool Ok() const { return problem.empty(); }
  const std::string& Problem() const { return problem; }

  std::string Text(const char* key, std::size_t maxBytes, bool printableOnly = true) {
    const json* value = Find(key);
    if (!value) return {};
    if (!value->is_string()) return Fail(key, "must be a string"), std::string{};
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty() || text.size() > maxBytes) return Fail(key, "has a bad length"), std::string{};
    if (printableOnly && !IsPrintable(text)) return Fail(key, "has control characters"), std::string{};
    return text;
  }

  std::int64_t Integer(const char* key, std::int64_t min, std::int64_t max) {
    const json* value = Find(key);
    if (!value) return 0;
    if (!value->is_number_integer()) return Fail(key, "must be an integer"), 0;
    // A number that does not fit a signed 64-bit value is stored unsigned.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
      return Fail(key, "is out of range"), 0;
    }
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) return Fail(key, "is out of range"), 0;
    return number;
  }

  json Object(const char* key, bool required) {
    const json* value = required ? Find(key) : FindOptional(key);
    if (!value) return json::object();
    if (!value->is_object()) return Fail(key, "must be an object"), json::object();
    return *value;
  }

  std::vector<std::string> TextList(const char* key, std::size_t maxItems, std::size_t maxBytes) {
    const json* value = FindOptional(key);
    if (!value) return {};
    if (!value->is_array() || value->size() > maxItems) {
      return Fail(key, "must be a short array"), std::vector<std::string>{};
    }
    std::vector<std::string> items;
    for (const auto& item : *value) {
      if (!item.is_string() || item.get_ref<const std::string&>().empty() ||
          item.get_ref<const std::string&>().size() > maxBytes) {
        return Fail(key, "must hold non-empty short strings"), std::vector<std::string>{};
      }
      items.push_back(item.get<std::string>());
    }
    return items;
  }

  void Fail(std::string_view key, std::string_view why) {
    if (problem.empty()) problem = std::string(key) + " " + std::string(why);
  }

 private:
  const json* Find(const char* key) {
    const json* value = FindOptional(key);
    if (!value) Fail(key, "is missing");
    return value;
  }
  const json* FindOptional(const char* key) const {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  const json& object;
  std::string problem;
};

// Checks a property map against the key and size bounds; false with the reason in reader.
void CheckProperties(const json& properties, const ParserLimits& limits, FieldReader& reader) {
  if (properties.size() > limits.maxPropertyKeys) return reader.Fail("properties", "has too many keys");
  for (const auto& [key, value] : properties.items()) {
    if (key.empty() || key.size() > limits.maxPropertyKeyBytes || !IsPrintable(key)) {
      return reader.Fail("properties", "has a bad key");
    }
  }
  if (properties.dump().size() > limits.maxPropertyBytes) reader.Fail("properties", "is too large");
}

RequestBody ReadBody(std::string_view op, const ParserLimits& limits, FieldReader& reader, bool& known) {
  known = true;
  const auto room = [&] { return reader.Text("room", limits.maxRoomIdBytes); };
  if (op == "connect") {
    ConnectRequest request;
    request.protocol = static_cast<int>(reader.Integer("protocol", 0, 1'000'000));
    request.user = reader.Text("user", limits.maxUserNameBytes);
    request.keyId = reader.Text("keyId", 64);
    request.timestamp = reader.Integer("timestamp", 0, std::int64_t{1} << 40);
    request.nonce = reader.Text("nonce", 64);
    request.signature = reader.Text("signature", 64);
    return request;
  }
  if (op == "getRooms") {
    GetRoomsRequest request;
    request.minUsers = static_cast<int>(reader.Integer("minUsers", 0, limits.maxUsersPerRoom));
    request.maxUsers = static_cast<int>(reader.Integer("maxUsers", 0, limits.maxUsersPerRoom));
    if (reader.Ok() && request.minUsers > request.maxUsers) reader.Fail("minUsers", "exceeds maxUsers");
    return request;
  }
  if (op == "getRoomInfo") return RoomInfoRequest{room()};
  if (op == "createRoom") {
    CreateRoomRequest request;
    request.name = reader.Text("name", limits.maxRoomNameBytes);
    request.owner = reader.Text("owner", limits.maxUserNameBytes);
    request.maxUsers = static_cast<int>(reader.Integer("maxUsers", 1, limits.maxUsersPerRoom));
    request.turnTime = static_cast<int>(reader.Integer("turnTime", 0, limits.maxTurnTime));
    request.properties = reader.Object("properties", false);
    if (reader.Ok()) CheckProperties(request.properties, limits, reader);
    return request;
  }
  if (op == "joinRoom") return JoinRoomRequest{room()};
  if (op == "subscribeRoom") return SubscribeRoomRequest{room()};
  if (op == "unsubscribeRoom") return UnsubscribeRoomRequest{room()};
  if (op == "updateProperties") {
    UpdatePropertiesRequest request;
    request.room = room();
    request.set = reader.Object("set", false);
    request.remove = reader.TextList("remove", limits.maxPropertyKeys, limits.maxPropertyKeyBytes);
    if (reader.Ok()) CheckProperties(request.set, limits, reader);
    return request;
  }
  if (op == "startGame") return StartGameRequest{room()};
  if (op == "sendMove") {
    SendMoveRequest request;
    request.room = room();
    // A move is the game's own text (a JSON object as text); control characters are its business.
    request.move = reader.Text("move", limits.maxMoveBytes, false);
    return request;
  }
  if (op == "leaveRoom") return LeaveRoomRequest{room()};
  if (op == "disconnect") return DisconnectRequest{};
  known = false;
  return std::monostate{};
}

}  // namespace

std::size_t JsonNesting(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

ParsedRequest ParseRequest(std::string_view frame, const ParserLimits& limits) {
  ParsedRequest parsed;
  // The request object itself is one level; its property values may nest below that.
  if (JsonNesting(frame) > limits.maxNesting + 2) {
    parsed.problem = "nested too deeply";
    return parsed;
  }
  const json object = json::parse(frame, nullptr, false);
  if (object.is_discarded()) {
    parsed.problem = "not JSON";
    return parsed;
  }
  if (!object.is_object()) {
    parsed.problem = "not a JSON object";
    return parsed;
  }
  FieldReader reader(object);
  if (auto id = object.find("id"); id != object.end()) {
    if (!id->is_number_unsigned() || id->get<std::uint64_t>() > MAX_REQUEST_ID) {
      parsed.problem = "id must be a non-negative integer";
      return parsed;
    }
    parsed.id = id->get<std::uint64_t>();
  }
  auto op = object.find("op");
  if (op == object.end() || !op->is_string()) {
    parsed.problem = "op must be a string";
    return parsed;
  }
  parsed.op = op->get<std::string>();
  if (parsed.op.size() > 32 || !IsPrintable(parsed.op)) {
    parsed.op.clear();
    parsed.code = ResultCode::UnknownRequest;
    parsed.problem = "unknown op";
    return parsed;
  }
  bool known = false;
  RequestBody body = ReadBody(parsed.op, limits, reader, known);
  if (!known) {
    parsed.code = ResultCode::UnknownRequest;
    parsed.problem = "unknown op " + parsed.op;
    return parsed;
  }
  if (!reader.Ok()) {
    parsed.problem = reader.Problem();
    return parsed;
  }
  parsed.code = ResultCode::Success;
  parsed.body = std::move(body);
  return parsed;
}

}  // namespace horde::rooms
