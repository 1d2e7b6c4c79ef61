// The turn-based room service without its network: it reads each client's frames, checks
// who may do what, keeps the rooms and tells their subscribers what happened. Single-threaded;
// the WebSocket server (or a test) calls it and carries out what it puts in the Outbox.
#pragma once

#include <chrono>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rooms/protocol/Request.h"
#include "rooms/protocol/RequestParser.h"
#include "rooms/server/Authenticator.h"
#include "rooms/server/LogSink.h"
#include "rooms/server/Outbox.h"
#include "rooms/server/RateLimiter.h"
#include "rooms/server/RoomDirectory.h"
#include "rooms/server/RoomRegistry.h"
#include "rooms/server/ServiceCounters.h"
#include "rooms/server/ServiceSettings.h"
#include "rules/PieceCatalog.h"

namespace horde::rooms {

class RoomService {
 public:
  /// settings must have no Problem(); outbox and log outlive the service.
  RoomService(const ServiceSettings& settings, Outbox& outbox, LogSink log);

  /// A new connection from peer (an address for the log); sends the hello.
  void Open(SessionId session, std::string_view peer);
  /// One whole frame from a connection.
  void Receive(SessionId session, std::string_view frame, bool isText);
  /// The connection is gone, for whatever reason: its user leaves every room it joined.
  void Closed(SessionId session, std::string_view why);
  /// Call about ten times a second: closes connections that have not connected in time and
  /// runs the clocks of the fair matches.
  void Tick();

  /// A node of a cluster: its open rooms are listed in directory (which outlives the
  /// service), and a room search reads the whole lobby. Call before the first Open.
  void UseDirectory(RoomDirectory& lobby) { directory = &lobby; }
  /// Every room of this node with a free place and no running game, as the lobby lists it.
  std::vector<RoomListing> OpenListings() const;

  std::size_t ConnectionCount() const { return connections.size(); }
  std::size_t RoomCount() const { return rooms.Size(); }
  /// Rooms whose game runs (a walk over the rooms: for the metrics page, not the move path).
  std::size_t PlayingCount() const { return rooms.CountStarted(); }
  const ServiceCounters& Counters() const { return counters; }

 private:
  using Clock = std::chrono::steady_clock;

  struct Connection {
    Connection(SessionId id, const ServiceSettings& settings, Clock::time_point now);
    SessionId id;
    std::string user;  // empty until connected
    Clock::time_point openedAt;
    RateLimiter limiter;
    int protocol = 0;  // the version it connected with
    int strikes = 0;
    int authFailures = 0;
    bool closing = false;
    bool departed = false;  // has left its rooms and given up its name
    bool ended = false;     // the connection closed without a disconnect request
    // The rooms it joined, held directly so that a move needs no lookup by name. A room is
    // removed only once nobody is joined, so these never dangle.
    std::vector<Room*> joined;
    std::vector<std::string> subscribed;  // room ids
    // While the lobby of the cluster is searched for it, its later frames wait here, so that
    // its replies still come in the order of its requests.
    bool waitingForDirectory = false;
    std::deque<std::pair<std::string, bool>> held;
  };

  // The answer a handler gives: a result code and the reply's fields.
  struct Answer {
    ResultCode code = ResultCode::Success;
    nlohmann::json fields = nullptr;  // null: a reply with no fields
  };

  Answer Handle(Connection& connection, const RequestBody& body);
  Answer Handle(Connection& connection, const ConnectRequest& request);
  Answer Handle(Connection& connection, const GetRoomsRequest& request);
  /// A room search of a node of a cluster: answered once the directory has read the lobby.
  void SearchLobby(Connection& connection, std::optional<std::uint64_t> id, const GetRoomsRequest& request);
  /// The room a join or a room-info request names when it lives on another node of the
  /// cluster, else null.
  const std::string* RoomOfAnotherNode(const RequestBody& body) const;
  /// Answers the request with the address of the room's node and a ticket for it, once the
  /// directory has found the node (RoomNotFound when it holds no lease).
  void Redirect(Connection& connection, const std::string& op, std::optional<std::uint64_t> id,
                const std::string& room);
  /// The directory has answered the connection: the frames it held meanwhile are read now, in
  /// order, until one waits for the directory again.
  void ReadHeldFrames(Connection& connection);
  /// A join redirected here: the ticket must be this node's for this room and user.
  bool TicketHolds(const Connection& connection, const JoinRoomRequest& request) const;
  /// This node's rooms in [minUsers, maxUsers] and the open rooms of other nodes that found
  /// holds, in the lobby's order, at most maxRoomsListed.
  nlohmann::json LobbyPage(const GetRoomsRequest& request, const std::optional<std::vector<RoomListing>>& found) const;
  /// Tells the directory whether the room is open now (a node of a cluster only).
  void Relist(const Room& room);
  /// Removes a room, and its listing.
  /// Takes the id by value: callers pass the room's own id, which goes with the room.
  void RemoveRoom(std::string id);
  Answer Handle(Connection& connection, const RoomInfoRequest& request);
  Answer Handle(Connection& connection, const CreateRoomRequest& request);
  Answer Handle(Connection& connection, const JoinRoomRequest& request);
  Answer Handle(Connection& connection, const SubscribeRoomRequest& request);
  Answer Handle(Connection& connection, const UnsubscribeRoomRequest& request);
  Answer Handle(Connection& connection, const UpdatePropertiesRequest& request);
  Answer Handle(Connection& connection, const StartGameRequest& request);
  Answer Handle(Connection& connection, const StopGameRequest& request);
  /// A move, from the full parser or read straight from the frame: answers and relays it.
  void HandleMove(Connection& connection, std::optional<std::uint64_t> id, std::string_view roomId,
                  std::string_view move, std::optional<std::uint64_t> seq);
  Answer Handle(Connection& connection, const LeaveRoomRequest& request);
  Answer Handle(Connection& connection, const DisconnectRequest& request);

  // The fair match of a fair room (RoomServiceFair.cpp).
  Answer Handle(Connection& connection, const CommitArmyRequest& request);
  Answer Handle(Connection& connection, const OpenPieceRequest& request);
  Answer Handle(Connection& connection, const OpenArmyRequest& request);
  Answer Handle(Connection& connection, const CannotMoveRequest& request);
  /// The joined room of a fair request and the requester's seat in its match.
  Answer FindSeat(Connection& connection, const std::string& roomId, Room*& room, int& side);
  void OpenMatch(Connection& connection, Room& room);
  void HandleFairMove(Connection& connection, std::optional<std::uint64_t> id, Room& room, std::string_view move,
                      std::optional<std::uint64_t> seq);
  /// Play is over for `trigger`: both players are asked for their seeds.
  void BeginEnd(Room& room, Referee::Trigger trigger);
  /// Tells both players the verdict and stops the room's game.
  void AnnounceVerdict(Room& room, const FairVerdict& verdict);
  /// A player leaves a running match: it gives the match up.
  void ForfeitOnLeave(Connection& connection, Room& room);
  void TickMatches();
  /// What the match's clocks decide at `now`.
  void TickMatch(Room& room, Clock::time_point now);
  /// A notification only the room's players who are here receive.
  void NotifyPlayers(const Room& room, const SharedText& text);
  /// A match event: numbered in the stream of each side in `to`, kept in the match's log and
  /// sent to those of them who are here.
  void SendMatchEvent(Room& room, std::string_view event, nlohmann::json fields,
                      std::initializer_list<int> to = {LEFT, RIGHT});

  // A seat kept for a player whose connection dropped, and its way back (RoomServiceResume.cpp).
  Answer Handle(Connection& connection, const ResumeRequest& request);
  /// The seated player's connection dropped in the middle of a match: its seat waits for it.
  void GoAway(Connection& connection, Room& room, int side);
  /// Players away for longer than the grace: a running match is lost, and they leave the room.
  /// False when the room is gone.
  bool TickAbsences(Room& room, Clock::time_point now);
  /// The clocks of the room's match as a player who comes back is told them.
  SharedText ClockEvent(const Room& room, Clock::time_point now) const;

  // A match of a node that is gone, taken over from its record (RoomServiceTakeOver.cpp).
  /// Writes down a step of a fair room's match on a node of a cluster.
  void Record(const Room& room, RecordEntry entry);
  /// A player comes back to a room no node here holds: once the directory has looked, the
  /// match is rebuilt here from its record (its node is gone), or the player is sent to the
  /// node that still holds it, or the room is not found.
  void TakeOver(Connection& connection, std::optional<std::uint64_t> id, const ResumeRequest& request);
  /// Rebuilds the room's match from its record and keeps it here; false when it does not replay.
  bool Adopt(const std::string& id, const std::vector<RecordEntry>& entries);
  static std::int64_t WallClockMs();

  /// Counts a bad request; closes the connection when it has had too many.
  void Strike(Connection& connection, std::string_view problem);
  void CloseFor(Connection& connection, CloseReason reason, std::string_view why);
  /// Takes the user out of every room and frees its name; safe to call twice.
  void Depart(Connection& connection);
  /// Takes the user out of the room, tells the subscribers, removes a room left empty.
  void LeaveRoom(Connection& connection, Room& room);
  void Notify(const Room& room, const SharedText& text);
  void FlushNotices();
  void Log(std::string_view line) const;
  std::string Who(const Connection& connection) const;

  const ServiceSettings& settings;
  Outbox& outbox;
  LogSink log;
  Authenticator authenticator;
  RoomRegistry rooms;
  ServiceCounters counters;
  RoomDirectory* directory = nullptr;
  std::unordered_map<SessionId, Connection> connections;
  std::unordered_set<SessionId> unconnected;  // open, but no successful connect yet
  // Fair matches: the piece templates their army check needs (none: the fair version is not
  // served), and the rooms whose match runs, for their clocks.
  std::optional<rules::PieceCatalog> catalog;
  std::unordered_set<std::string> matchRooms;
  // Stands for a player of a taken-over match until it comes back: counts down from the top,
  // where no connection's number ever gets.
  SessionId nextVacantSeat = std::numeric_limits<SessionId>::max();
  // User name (the connection's own text; its node never moves) -> its connection.
  std::unordered_map<std::string_view, SessionId> online;
  // Set while a reply is being made, so that notifications follow the reply on the wire.
  std::vector<std::pair<std::vector<SessionId>, SharedText>> pendingNotices;
  // Buffers of the move path, kept from move to move so that a move allocates nothing.
  PlainMove plainMove;
  std::string moveText;
  std::string replyText;
  std::string nextUser;
};

}  // namespace horde::rooms
