// The game's connection to a horde-rooms service. Requests are sent from the caller's thread
// and return at once; the network runs on a thread of the client's own, and every answer and
// notification waits in a queue until the caller collects it with Poll() (the game does so
// once a frame). The header pulls in no networking library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/client/ClientEvent.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/protocol/ServicePort.h"

namespace horde::rooms {

struct RoomClientSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = DEFAULT_SERVICE_PORT;
  std::string appKey;     ///< the installation's keys, 64 hexadecimal characters each; they
  std::string secretKey;  ///< sign the connect and are never sent
  int connectTimeoutMs = 5000;
  /// A connection that has been silent this long is taken as lost (ConnectionLost). The client
  /// pings the service once it has been silent half of it, so only a dead or cut connection
  /// stays silent; the service's own pings (every 3 s of silence) count as signs of life too.
  int idleTimeoutMs = 6000;
  /// The newest protocol version this client may speak (docs/protocol.md, "Protocol
  /// versions"); by default the newest that still exchanges armies through room properties,
  /// as the game's online matches do. The connect names the newest version that both this
  /// and the service (its hello) speak. From version 2 on an accepted move gets no answer.
  int protocol = NEWEST_RELAY_VERSION;
  /// A fair match whose connection drops is taken back by a new connection (the service's
  /// resume), tried again and again with a growing pause, for this long at most; meanwhile
  /// requests wait, and Reconnecting events say how long is left. 0: a drop is ConnectionLost
  /// at once. The service's own grace (docs/protocol.md "Coming back") is 60 s by default.
  int comeBackForMs = 60000;
  /// The other nodes of the service's cluster ("host:port"). A try to come back that fails
  /// at one node goes to the next, round all of them and the first: when a node is gone,
  /// another takes its matches over (docs/protocol.md, "Coming back").
  std::vector<std::string> comeBackThrough;
};

class RoomClient {
 public:
  explicit RoomClient(RoomClientSettings settings);
  /// Closes the connection and stops the network thread. A Disconnect asked for just before
  /// is given up to half a second to reach the service (and its close to come back).
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Every request returns its id; its answer arrives as a Reply event with that requestId,
  // except an accepted SendMove from protocol 2 on (see SendMove). A request made while no
  // connection is open or opening is answered ConnectionFailed.

  /// Opens the connection if needed and connects as user (signed with the keys).
  std::uint64_t Connect(const std::string& user);
  /// Rooms whose joined-user count lies between minUsers and maxUsers.
  std::uint64_t GetRoomsInRange(int minUsers, int maxUsers);
  /// Room data, joined users and property map of a room.
  std::uint64_t GetLiveRoomInfo(const std::string& roomId);
  /// A turn-based room; the answer's room.id is the new room's id. owner must be the
  /// connected user.
  std::uint64_t CreateTurnRoom(const std::string& name, const std::string& owner, int maxUsers,
                               const nlohmann::json& properties, int turnTime);
  std::uint64_t JoinRoom(const std::string& roomId);
  /// Joins a fair room that has a password (protocol 4).
  std::uint64_t JoinRoom(const std::string& roomId, const std::string& password);
  /// From the answer on, the room's notifications reach this client.
  std::uint64_t SubscribeRoom(const std::string& roomId);
  std::uint64_t UnsubscribeRoom(const std::string& roomId);
  /// Sets the keys of set and removes the keys of remove; subscribers get the whole new map.
  std::uint64_t UpdateRoomProperties(const std::string& roomId, const nlohmann::json& set,
                                     const std::vector<std::string>& remove = {});
  /// Starts the game; the requester moves first.
  std::uint64_t StartGame(const std::string& roomId);
  /// Stops the running game; every subscriber gets GameStopped. From protocol 3 on; an
  /// earlier service answers UnknownRequest.
  std::uint64_t StopGame(const std::string& roomId);
  /// Sends a move; refused unless it is this user's turn. With protocol 1 it is answered by a
  /// Reply and comes back as this user's own MoveCompleted. From protocol 2 on only a refused
  /// move is answered (a Reply with its code); an accepted one brings no event at all: the
  /// turn has passed to the next joined user (in a room of two, the opponent), and the next
  /// event of the game is that user's MoveCompleted or a UserLeft. In a fair match the move
  /// carries its number, so that the move sent again after a dropped connection is played
  /// once (a repeat is answered with success).
  std::uint64_t SendMove(const std::string& roomId, const std::string& move);
  std::uint64_t LeaveRoom(const std::string& roomId);

  // A fair room's match (protocol 4, docs/protocol.md "Fair rooms"); the sums come from
  // FairPlay. Each is answered by a Reply.
  /// The layout ("row,column" on the placement board) and one commitment per piece.
  std::uint64_t CommitArmy(const std::string& roomId, const std::vector<std::string>& layout,
                           const std::vector<std::string>& commitments, const std::string& drawCommitment);
  /// The opening of this side's piece in fight `fight`: "Z7", "B" or "F", its salt, the draw proof.
  std::uint64_t OpenPiece(const std::string& roomId, int fight, const std::string& piece, const std::string& salt,
                          const std::string& draw);
  /// At the end: the seed and every piece in layout order.
  std::uint64_t OpenArmy(const std::string& roomId, const std::string& seed, const std::vector<std::string>& pieces);
  /// This side has no zombie that can move.
  std::uint64_t CannotMove(const std::string& roomId);
  /// Ends the session: the service tells the rooms the user left and closes the connection.
  /// Answered by a "disconnect" Reply (success also when nothing was open).
  std::uint64_t Disconnect();

  /// Everything that arrived since the last call, oldest first. Call from one thread only.
  std::vector<ClientEvent> Poll();
  /// True from a successful connect to the end of the connection.
  bool IsConnected() const;
  /// The protocol version agreed with the service of the current connection (0 before its
  /// hello has arrived).
  int Protocol() const;

 private:
  std::uint64_t ForRoom(const char* op, const std::string& roomId);
  std::uint64_t WithFields(const char* op, const std::string& roomId, const nlohmann::json& fields);

  class Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace horde::rooms
