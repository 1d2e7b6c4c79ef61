/*
 * Turns one text frame into a typed request, or into a refusal with a code and a problem text.
 * ParseRequest bounds the nesting, parses the JSON, takes op and id for the reply, and lets
 * ReadBody choose the request type by op and pull its fields through a FieldReader. The reader
 * keeps the first problem and hands back empty or zero values after a failure, so a body means
 * nothing until Ok() has been checked. ReadPlainMove is a separate short path for sendMove frames
 * of the ordinary shape; it answers false, without a reason, for the rest.
 */
#include "rooms/protocol/RequestParser.h"

#include <cctype>
#include <limits>
#include <utility>

#include "rooms/protocol/FlatObjectReader.h"

namespace horde::rooms {
namespace {

using nlohmann::json;

constexpr std::uint64_t MAX_REQUEST_ID = (std::uint64_t{1} << 53);  // exact in a JSON double

// Reading the bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
// fall below 0x20 and be refused.
bool IsPrintable(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Code points of valid UTF-8 text: every byte that does not continue a sequence.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes have the form 10xxxxxx. "é" is C3 A9: C3 & C0 is C0 and counts, A9 & C0 is
  // 80 and does not, which makes one character.
  for (unsigned char c : text) count += (c & 0xc0) != 0x80;
  return count;
}

// A nonce is 16 to 64 characters long.
constexpr std::size_t MIN_NONCE_CHARACTERS = 16;
constexpr std::size_t MAX_NONCE_CHARACTERS = 64;
constexpr std::size_t MAX_OP_BYTES = 32;
// A fair match's sums in hex, and the pieces one army may hold.
constexpr std::size_t HEX_BYTES = 64;
constexpr std::size_t MAX_ARMY_PIECES = 36;

// Reads typed fields from the request object and remembers the first thing that was wrong.
class FieldReader {
 public:
  // Keeps a reference only, so the object must outlive the reader.
  explicit FieldReader(const json& object) : object(object) {}

  bool Ok() const { return problem.empty(); }
  const std::string& Problem() const { return problem; }

  // The minimum length is 1, so an empty string is refused like a missing field. Callers with an
  // optional text must test for the key first.
  std::string Text(const char* key, std::size_t maxBytes, bool printableOnly = true) {
    return TextOf(key, 1, maxBytes, printableOnly, false);
  }
  /// A text whose length is counted in characters (code points), as the page counts a nonce.
  std::string Characters(const char* key, std::size_t minChars, std::size_t maxChars) {
    return TextOf(key, minChars, maxChars, true, true);
  }

  std::string TextOf(const char* key, std::size_t minLength, std::size_t maxLength, bool printableOnly,
                     bool inCharacters) {
    const json* value = Find(key);
    if (!value) return {};
    // The comma runs Fail for its record of the problem and then yields the empty string as the
    // result; the other readers use the same form.
    if (!value->is_string()) return Fail(key, "must be a string"), std::string{};
    const auto& text = value->get_ref<const std::string&>();
    const std::size_t length = inCharacters ? CharacterCount(text) : text.size();
    if (length < minLength || length > maxLength) return Fail(key, "has a bad length"), std::string{};
    if (printableOnly && !IsPrintable(text)) return Fail(key, "has control characters"), std::string{};
    return text;
  }

  // Only JSON integers pass: 5.0 and "5" are refused. max must not be negative, because it is cast
  // to unsigned for the comparison with unsigned values.
  std::int64_t Integer(const char* key, std::int64_t min, std::int64_t max) {
    const json* value = Find(key);
    if (!value) return 0;
    if (!value->is_number_integer()) return Fail(key, "must be an integer"), 0;
    // A number that does not fit a signed 64-bit value is stored unsigned.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(max)) {
      return Fail(key, "is out of range"), 0;
    }
    // An unsigned value has been held to max by now, so this conversion cannot wrap to a negative
    // number.
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) return Fail(key, "is out of range"), 0;
    return number;
  }

  /// An optional true or false; absent is false.
  bool Flag(const char* key) {
    const json* value = FindOptional(key);
    if (!value) return false;
    if (!value->is_boolean()) return Fail(key, "must be true or false"), false;
    return value->get<bool>();
  }

  json Object(const char* key, bool required) {
    const json* value = required ? Find(key) : FindOptional(key);
    if (!value) return json::object();
    if (!value->is_object()) return Fail(key, "must be an object"), json::object();
    return *value;
  }

  // A wrong type and too many items share one message, and a single bad item discards the whole
  // list. An empty array is accepted even when the field is required.
  std::vector<std::string> TextList(const char* key, std::size_t maxItems, std::size_t maxBytes,
                                    bool required = false) {
    const json* value = required ? Find(key) : FindOptional(key);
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

  /// A value of the fair match: exactly 64 hexadecimal characters (when read at all).
  void Hex(const char* key, std::string_view text) {
    if (!Ok()) return;
    if (text.size() != HEX_BYTES) return Fail(key, "must be 64 hex characters");
    for (char c : text) {
      // isxdigit is undefined for negative values other than EOF, hence the cast of a char that
      // may be signed.
      if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail(key, "must be 64 hex characters");
    }
  }

  void Fail(std::string_view key, std::string_view why) {
    // The first problem stays, so later failures caused by an earlier one do not hide it. The
    // added space keeps the text non-empty, which is what Ok() relies on.
    if (problem.empty()) problem = std::string(key) + " " + std::string(why);
  }

 private:
  const json* Find(const char* key) {
    const json* value = FindOptional(key);
    if (!value) Fail(key, "is missing");
    return value;
  }
  const json* FindOptional(const char* key) const {
    // A field holding null is still present, so it goes on to the type check and fails there
    // instead of counting as absent.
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
  // Measures the compact text written anew, so spacing in the frame does not count: {"a": 1} is 7
  // bytes here. It comes last because it serializes the whole map.
  if (properties.dump().size() > limits.maxPropertyBytes) reader.Fail("properties", "is too large");
}

// Fields are read in the order written here, and the first bad one is the one reported. known is
// cleared only when no op matches, which ParseRequest tells apart from a known op with bad fields.
RequestBody ReadBody(std::string_view op, const ParserLimits& limits, const json& object, FieldReader& reader,
                     bool& known) {
  known = true;
  const auto room = [&] { return reader.Text("room", limits.maxRoomIdBytes); };
  if (op == "connect") {
    ConnectRequest request;
    // The upper bound keeps the cast to int from losing anything. Whether the version is one the
    // service serves is not decided here.
    request.protocol = static_cast<int>(reader.Integer("protocol", 0, 1'000'000));
    request.user = reader.Text("user", limits.maxUserNameBytes);
    request.keyId = reader.Text("keyId", 64);
    request.timestamp = reader.Integer("timestamp", 0, std::int64_t{1} << 40);
    request.nonce = reader.Characters("nonce", MIN_NONCE_CHARACTERS, MAX_NONCE_CHARACTERS);
    request.signature = reader.Text("signature", 64);
    return request;
  }
  if (op == "getRooms") {
    GetRoomsRequest request;
    request.minUsers = static_cast<int>(reader.Integer("minUsers", 0, limits.maxUsersPerRoom));
    request.maxUsers = static_cast<int>(reader.Integer("maxUsers", 0, limits.maxUsersPerRoom));
    // A failed read yields 0, so the two are compared only when both are real. Equal values are
    // allowed; 4 and 2 are refused.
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
  if (op == "joinRoom") {
    JoinRoomRequest request;
    request.room = room();
    if (object.contains("password")) request.password = reader.Text("password", limits.maxPropertyKeyBytes);
    // expires is required as soon as a ticket is there. Without a ticket it is not looked at and
    // stays 0.
    if (object.contains("ticket")) {
      request.ticket = reader.Text("ticket", HEX_BYTES);
      // Text has already capped the length at 64 bytes; Hex adds that it is exactly 64 and all
      // hexadecimal.
      reader.Hex("ticket", request.ticket);
      request.expires = reader.Integer("expires", 0, std::int64_t{1} << 40);
    }
    return request;
  }
  if (op == "subscribeRoom") return SubscribeRoomRequest{room()};
  if (op == "unsubscribeRoom") return UnsubscribeRoomRequest{room()};
  if (op == "updateProperties") {
    UpdatePropertiesRequest request;
    request.room = room();
    request.set = reader.Object("set", false);
    request.remove = reader.TextList("remove", limits.maxPropertyKeys, limits.maxPropertyKeyBytes);
    // The limits are applied to this one set of changes, not to the room's properties after
    // merging.
    if (reader.Ok()) CheckProperties(request.set, limits, reader);
    return request;
  }
  if (op == "startGame") return StartGameRequest{room()};
  if (op == "stopGame") return StopGameRequest{room()};
  if (op == "sendMove") {
    SendMoveRequest request;
    request.room = room();
    // A move is the game's own text (a JSON object as text); control characters are its business.
    request.move = reader.Text("move", limits.maxMoveBytes, false);
    // Left empty when the field is absent, so a move without a count differs from one with a bad
    // count, which fails the request.
    if (object.contains("seq")) request.seq = static_cast<std::uint64_t>(reader.Integer("seq", 1, MAX_REQUEST_ID));
    return request;
  }
  if (op == "leaveRoom") return LeaveRoomRequest{room()};
  if (op == "disconnect") return DisconnectRequest{};
  if (op == "commitArmy") {
    CommitArmyRequest request;
    request.room = room();
    // Five bytes hold two digits on either side of the comma, as in "10,11". Only the length is
    // checked here, and the two lists are not compared with each other.
    request.layout = reader.TextList("layout", MAX_ARMY_PIECES, 5, true);
    request.commitments = reader.TextList("commitments", MAX_ARMY_PIECES, HEX_BYTES, true);
    request.drawCommitment = reader.Text("drawCommitment", HEX_BYTES);
    // Runs after drawCommitment has been read, so a missing drawCommitment is reported ahead of a
    // commitment that is not hexadecimal.
    for (const auto& text : request.commitments) reader.Hex("commitments", text);
    reader.Hex("drawCommitment", request.drawCommitment);
    return request;
  }
  if (op == "openPiece") {
    OpenPieceRequest request;
    request.room = room();
    request.fight = static_cast<int>(reader.Integer("fight", 0, 1'000'000));
    request.piece = reader.Text("piece", 3);
    request.salt = reader.Text("salt", HEX_BYTES);
    request.draw = reader.Text("draw", HEX_BYTES);
    reader.Hex("salt", request.salt);
    reader.Hex("draw", request.draw);
    return request;
  }
  if (op == "openArmy") {
    OpenArmyRequest request;
    request.room = room();
    request.seed = reader.Text("seed", HEX_BYTES);
    request.pieces = reader.TextList("pieces", MAX_ARMY_PIECES, 3, true);
    reader.Hex("seed", request.seed);
    return request;
  }
  if (op == "cannotMove") return CannotMoveRequest{room()};
  if (op == "resume") {
    ResumeRequest request;
    request.room = room();
    request.token = reader.Text("token", RESUME_TOKEN_HEX);
    // Text refuses more than 32 bytes, and this refuses fewer. Hex() cannot be used because it
    // insists on 64.
    if (reader.Ok() && request.token.size() != RESUME_TOKEN_HEX) reader.Fail("token", "must be 32 hex characters");
    for (char c : request.token) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) reader.Fail("token", "must be 32 hex characters");
    }
    request.lastSeq = static_cast<std::uint64_t>(reader.Integer("lastSeq", 0, MAX_REQUEST_ID));
    request.ownMoves = reader.Flag("ownMoves");
    return request;
  }
  known = false;
  return std::monostate{};
}

// Fills in the op and id of a request for its reply, and refuses the request when either
// cannot be used. op: the op's text when it is a string; id: present when the field is, and
// holding the id when it is usable. False with the code and problem set when refused.
bool TakeOpAndId(const std::optional<std::string>& op, const std::optional<std::optional<std::uint64_t>>& id,
                 ParsedRequest& parsed) {
  // The id is stored before op is judged, so a refusal for a bad op can still carry it. The code
  // is set only for an unknown op, as a ParsedRequest starts out as BadRequest.
  if (id && *id) parsed.id = **id;
  if (!op) {
    parsed.problem = "op must be a string";
    return false;
  }
  // Such an op is not copied to parsed.op, so neither the reply nor the problem text repeats
  // overlong or unprintable input.
  if (op->size() > MAX_OP_BYTES || !IsPrintable(*op)) {
    parsed.code = ResultCode::UnknownRequest;
    parsed.problem = "unknown op";
    return false;
  }
  parsed.op = *op;
  // An empty outer optional, no id at all, is fine. With "id":-1 the outer one is set and the
  // inner one empty: the request is refused, but op is already filled in.
  if (id && !*id) {
    parsed.problem = "id must be an integer from 0 to 2^53";
    return false;
  }
  return true;
}

bool KeyIs(const FlatObjectReader::Member& member, std::string_view name, std::string& scratch) {
  if (member.key.find('\\') == std::string_view::npos) return member.key == name;
  return FlatObjectReader::DecodeString("\"" + std::string(member.key) + "\"", scratch) && scratch == name;
}

// For a request too deeply nested to parse: the op and id read from its top level only, so
// that even its refusal names them.
void ReadOpAndIdOnly(std::string_view frame, ParsedRequest& parsed) {
  FlatObjectReader reader(frame);
  std::optional<std::string> op;
  std::optional<std::optional<std::uint64_t>> id;
  std::string scratch;
  while (auto member = reader.Next()) {
    if (KeyIs(*member, "op", scratch)) {
      // A repeated key replaces the earlier one, as in the full parse, and so a later op that is
      // not a string leaves none.
      op.reset();
      std::string text;
      if (member->kind == FlatObjectReader::Kind::String && FlatObjectReader::DecodeString(member->value, text)) {
        op = std::move(text);
      }
    } else if (KeyIs(*member, "id", scratch)) {
      id = member->kind == FlatObjectReader::Kind::Number ? FlatObjectReader::ReadCount(member->value, MAX_REQUEST_ID)
                                                          : std::nullopt;
    }
  }
  // TakeOpAndId may overwrite code and problem. Its result is ignored, as only the op and id it
  // fills in are wanted here.
  const std::string problem = parsed.problem;
  TakeOpAndId(op, id, parsed);
  // Whatever the op and id, the request itself is refused for its nesting.
  parsed.code = ResultCode::BadRequest;
  parsed.problem = problem;
}

}  // namespace

// Counts brackets outside strings without checking that they pair up. For {"a":[1,{"b":"]"}]} the
// depth reaches 3, and the bracket inside the string is skipped. It uses no recursion, so deep
// input costs no stack.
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
      // The depth > 0 test above keeps a stray closing bracket from wrapping the unsigned counter.
      --depth;
    }
  }
  return deepest;
}

ParsedRequest ParseRequest(std::string_view frame, const ParserLimits& limits) {
  // Starts as BadRequest with an empty body, so the early returns below need to set only the
  // problem.
  ParsedRequest parsed;
  // The request object itself is one level; its property values may nest below that.
  if (JsonNesting(frame) > limits.maxNesting + 2) {
    parsed.problem = "nested too deeply";
    // The problem must be set before this call, which saves it and puts it back.
    ReadOpAndIdOnly(frame, parsed);
    return parsed;
  }
  // The false turns exceptions off: malformed text gives a discarded value, which is tested next.
  const json object = json::parse(frame, nullptr, false);
  if (object.is_discarded()) {
    parsed.problem = "not JSON";
    return parsed;
  }
  if (!object.is_object()) {
    parsed.problem = "not a JSON object";
    return parsed;
  }
  const auto op = object.find("op");
  const auto id = object.find("id");
  std::optional<std::string> opText;
  if (op != object.end() && op->is_string()) opText = op->get<std::string>();
  std::optional<std::optional<std::uint64_t>> idValue;  // outer: the field is there
  if (id != object.end()) {
    idValue = std::optional<std::uint64_t>{};
    // Negative numbers and fractions are not stored as unsigned, so they leave the inner optional
    // empty and the id counts as unusable.
    if (id->is_number_unsigned() && id->get<std::uint64_t>() <= MAX_REQUEST_ID) *idValue = id->get<std::uint64_t>();
  }
  if (!TakeOpAndId(opText, idValue, parsed)) return parsed;

  FieldReader reader(object);
  bool known = false;
  RequestBody body = ReadBody(parsed.op, limits, object, reader, known);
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
  // The body is handed over only here, so a refused request keeps its empty one even if some
  // fields were read well.
  parsed.body = std::move(body);
  return parsed;
}

// On false, move may be partly filled and must not be used. id and seq are cleared first because
// they may be absent; room and move are required, so success means both were overwritten.
bool ReadPlainMove(std::string_view frame, const ParserLimits& limits, PlainMove& move) {
  FlatObjectReader reader(frame);
  bool sawOp = false, sawId = false, sawRoom = false, sawMove = false, sawSeq = false;
  move.id.reset();
  move.seq.reset();
  while (auto member = reader.Next()) {
    // Anything unusual (escaped keys, a key twice, a field of the wrong type) is left to the
    // full parser, which also words the error.
    for (const char c : member->key) {
      // Bytes from 0x80 up are refused whether char is signed or not: they are either negative or
      // above 0x7e.
      if (c == '\\' || c < 0x20 || c > 0x7e) return false;
    }
    // exchange returns the old flag, so this is true the first time a key is seen and false for a
    // repeat.
    const auto once = [](bool& seen) { return !std::exchange(seen, true); };
    if (member->key == "op") {
      // Compares the raw value with its quotes, so an op written with escapes goes to the full
      // parser too.
      if (!once(sawOp) || member->value != R"("sendMove")") return false;
    } else if (member->key == "id") {
      if (!once(sawId) || member->kind != FlatObjectReader::Kind::Number) return false;
      move.id = FlatObjectReader::ReadCount(member->value, MAX_REQUEST_ID);
      if (!move.id) return false;
    } else if (member->key == "seq") {
      if (!once(sawSeq) || member->kind != FlatObjectReader::Kind::Number) return false;
      move.seq = FlatObjectReader::ReadCount(member->value, MAX_REQUEST_ID);
      // Zero is refused to match the lower bound of 1 that ReadBody sets for seq.
      if (!move.seq || *move.seq == 0) return false;
    } else if (member->key == "room") {
      if (!once(sawRoom) || member->kind != FlatObjectReader::Kind::String ||
          !FlatObjectReader::DecodeString(member->value, move.room) || move.room.empty() ||
          move.room.size() > limits.maxRoomIdBytes || !IsPrintable(move.room)) {
        return false;
      }
    } else if (member->key == "move") {
      // As in ReadBody, control characters in the move are let through, while the room above must
      // be printable.
      if (!once(sawMove) || member->kind != FlatObjectReader::Kind::String ||
          !FlatObjectReader::DecodeString(member->value, move.move) || move.move.empty() ||
          move.move.size() > limits.maxMoveBytes) {
        return false;
      }
    } else if (member->kind == FlatObjectReader::Kind::String) {
      // Decoded only to find out whether the string is valid; a bad escape in an unused field must
      // still fail the frame. The text itself is dropped.
      std::string& ignored = move.scratch;
      if (!FlatObjectReader::DecodeString(member->value, ignored)) return false;
    }
  }
  return reader.ReadWholeAndValid() && sawOp && sawRoom && sawMove;
}

}  // namespace horde::rooms
