// Writes the text frames of requests to the room service. Used by the client library, the
// load generator and the tests, so that every client speaks exactly the documented protocol.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/protocol/ProtocolVersion.h"

namespace horde::rooms {

class RequestWriter {
 public:
  /// A signed connect for user, made with both keys (settings form) at the given time, naming
  /// the protocol version the client speaks.
  static std::string Connect(std::uint64_t id, std::string_view user, std::string_view appKey,
                             std::string_view secretKey, std::int64_t timestamp, std::string_view nonce,
                             int protocol = PROTOCOL_VERSION);
  static std::string GetRooms(std::uint64_t id, int minUsers, int maxUsers);
  /// A request whose only argument is a room id: getRoomInfo, joinRoom, subscribeRoom,
  /// unsubscribeRoom, startGame, leaveRoom.
  static std::string ForRoom(std::uint64_t id, std::string_view op, std::string_view room);
  static std::string CreateRoom(std::uint64_t id, std::string_view name, std::string_view owner, int maxUsers,
                                const nlohmann::json& properties, int turnTime);
  static std::string UpdateProperties(std::uint64_t id, std::string_view room, const nlohmann::json& set,
                                      const std::vector<std::string>& remove);
  static std::string SendMove(std::uint64_t id, std::string_view room, std::string_view move);
  /// A request on a room with more fields (the fair match's requests, a join with a password).
  static std::string ForRoom(std::uint64_t id, std::string_view op, std::string_view room,
                             const nlohmann::json& fields);
  static std::string Disconnect(std::uint64_t id);
};

}  // namespace horde::rooms
