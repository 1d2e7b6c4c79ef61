/*
 * Builds the JSON text of client requests: Base starts an object with op and id, the public
 * methods add their fields, and dump turns it into a compact string. No state is kept between
 * calls, so the caller chooses the ids. Values go in without range checks, and dump throws if a
 * string is not valid UTF-8.
 */
#include "rooms/protocol/RequestWriter.h"

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms {

using nlohmann::json;

namespace {
// Pairs led by strings make the braces an object, not an array. Keys are kept sorted, so id 7 with
// "disconnect" dumps as {"id":7,"op":"disconnect"}.
json Base(std::uint64_t id, std::string_view op) { return json{{"op", op}, {"id", id}}; }
}  // namespace

std::string RequestWriter::Connect(std::uint64_t id, std::string_view user, std::string_view appKey,
                                   std::string_view secretKey, std::int64_t timestamp, std::string_view nonce,
                                   int protocol) {
  json request = Base(id, "connect");
  request["protocol"] = protocol;
  request["user"] = user;
  request["keyId"] = ConnectSignature::KeyId(appKey);
  request["timestamp"] = timestamp;
  request["nonce"] = nonce;
  // Signs the same user, timestamp and nonce that stand in the fields above; were one to differ,
  // the signature would not match the request.
  request["signature"] = ConnectSignature::Sign(appKey, secretKey, user, timestamp, nonce);
  return request.dump();
}

std::string RequestWriter::GetRooms(std::uint64_t id, int minUsers, int maxUsers) {
  json request = Base(id, "getRooms");
  request["minUsers"] = minUsers;
  request["maxUsers"] = maxUsers;
  return request.dump();
}

std::string RequestWriter::ForRoom(std::uint64_t id, std::string_view op, std::string_view room) {
  json request = Base(id, op);
  request["room"] = room;
  return request.dump();
}

std::string RequestWriter::ForRoom(std::uint64_t id, std::string_view op, std::string_view room,
                                   const json& fields) {
  json request = Base(id, op);
  request["room"] = room;
  // Runs after op, id and room are set, so a field with one of those names replaces the earlier
  // value. Null or empty fields add nothing.
  for (const auto& [key, value] : fields.items()) request[key] = value;
  return request.dump();
}

std::string RequestWriter::CreateRoom(std::uint64_t id, std::string_view name, std::string_view owner, int maxUsers,
                                      const json& properties, int turnTime) {
  json request = Base(id, "createRoom");
  request["name"] = name;
  request["owner"] = owner;
  request["maxUsers"] = maxUsers;
  request["properties"] = properties;
  request["turnTime"] = turnTime;
  return request.dump();
}

std::string RequestWriter::UpdateProperties(std::uint64_t id, std::string_view room, const json& set,
                                            const std::vector<std::string>& remove) {
  json request = Base(id, "updateProperties");
  request["room"] = room;
  request["set"] = set;
  request["remove"] = remove;
  return request.dump();
}

std::string RequestWriter::SendMove(std::uint64_t id, std::string_view room, std::string_view move) {
  json request = Base(id, "sendMove");
  request["room"] = room;
  request["move"] = move;
  return request.dump();
}

std::string RequestWriter::Disconnect(std::uint64_t id) { return Base(id, "disconnect").dump(); }

}  // namespace horde::rooms
