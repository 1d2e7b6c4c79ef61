// The requests a client may send to the room service, as typed values. The parser makes them
// from a frame; the service acts on them. Field meanings are in docs/protocol.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/protocol/ResultCode.h"

namespace horde::rooms {

struct ConnectRequest {
  int protocol = 0;
  std::string user;
  std::string keyId;           ///< proves which application key the client holds, never the key
  std::int64_t timestamp = 0;  ///< seconds since 1970-01-01 UTC
  std::string nonce;
  std::string signature;  ///< HMAC-SHA256 with the secret key, see ConnectSignature
};
struct GetRoomsRequest {
  int minUsers = 0;
  int maxUsers = 0;
};
struct RoomInfoRequest {
  std::string room;
};
struct CreateRoomRequest {
  std::string name;
  std::string owner;
  int maxUsers = 0;
  nlohmann::json properties = nlohmann::json::object();
  int turnTime = 0;
};
struct JoinRoomRequest {
  std::string room;
  /// From the fair version on: a fair room with a "Password" property is joined only with it.
  std::string password;
  /// A join that another node of the cluster redirected here carries that node's ticket.
  std::string ticket;
  std::int64_t expires = 0;
};
struct SubscribeRoomRequest {
  std::string room;
};
struct UnsubscribeRoomRequest {
  std::string room;
};
struct UpdatePropertiesRequest {
  std::string room;
  nlohmann::json set = nlohmann::json::object();
  std::vector<std::string> remove;
};
struct StartGameRequest {
  std::string room;
};
/// From protocol 3 on (CanStopGames).
struct StopGameRequest {
  std::string room;
};
struct SendMoveRequest {
  std::string room;
  std::string move;
  std::optional<std::uint64_t> seq;  ///< the mover's own count of its moves in a fair match
};
// The requests of a fair match (from FAIR_PLAY_SINCE on); the hex fields are 64 hex characters.
struct CommitArmyRequest {
  std::string room;
  std::vector<std::string> layout;  ///< "row,column" on the placement board, one per piece
  std::vector<std::string> commitments;
  std::string drawCommitment;
};
struct OpenPieceRequest {
  std::string room;
  int fight = 0;
  std::string piece;  ///< "Z7", "B" or "F"
  std::string salt;
  std::string draw;  ///< the draw proof of this fight
};
struct OpenArmyRequest {
  std::string room;
  std::string seed;
  std::vector<std::string> pieces;  ///< in layout order
};
struct CannotMoveRequest {
  std::string room;
};
/// A resume token: 16 random bytes in hex.
constexpr std::size_t RESUME_TOKEN_HEX = 32;
/// Takes a seat of a running fair match back on this connection (see docs/protocol.md).
struct ResumeRequest {
  std::string room;
  std::string token;          ///< 32 hex characters, as the join or the last resume gave it
  std::uint64_t lastSeq = 0;  ///< the last match event this seat received
  /// The replay holds the seat's own moves too: a game started again has nothing of the match.
  bool ownMoves = false;
};
struct LeaveRoomRequest {
  std::string room;
};
struct DisconnectRequest {};

using RequestBody =
    std::variant<std::monostate, ConnectRequest, GetRoomsRequest, RoomInfoRequest, CreateRoomRequest, JoinRoomRequest,
                 SubscribeRoomRequest, UnsubscribeRoomRequest, UpdatePropertiesRequest, StartGameRequest,
                 StopGameRequest, SendMoveRequest, LeaveRoomRequest, DisconnectRequest, CommitArmyRequest,
                 OpenPieceRequest, OpenArmyRequest, CannotMoveRequest, ResumeRequest>;

/// One frame as the parser understood it. When code is not Success, body is empty and
/// problem says (for the log, never with secrets) what was wrong; op and id are filled in as
/// far as they could be read, so that the error reply can still name them.
struct ParsedRequest {
  ResultCode code = ResultCode::BadRequest;
  std::string op;
  std::optional<std::uint64_t> id;
  RequestBody body;
  std::string problem;
};

}  // namespace horde::rooms
