#pragma once
// The game's line to a turn-based room service: requests return at once with an id, and their
// answers and the room's notifications wait until the game collects them with Poll(), once a
// frame. The programs open real links over the network (platform/net); tests put in their own.
// Nothing here names a networking library.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace horde {

/// What a room service reports.
enum class RoomEventKind {
  Reply,              ///< the answer to a request: op, requestId, code and its fields
  UserJoined,         ///< user joined room
  UserLeft,           ///< user left room, by request or because its connection ended
  PropertiesChanged,  ///< sender changed room's properties; properties is the whole new map
  GameStarted,        ///< sender started the game in roomId; nextTurn moves first
  GameStopped,        ///< sender stopped the game in roomId
  MoveCompleted,      ///< sender moved (move); nextTurn moves next. From protocol 2 on only the opponent hears it
  ConnectionLost,     ///< the connection ended without a disconnect request
  // A fair room's match; `fields` holds the whole notification (docs/protocol.md, "Fair rooms").
  MatchOpened,  ///< the match's id and sides: commit now
  FightOpened,  ///< both openings of a fight, its drawn rank and its result
  MatchEnding,  ///< play is over: open the army
  MatchEnded,   ///< the service's verdict and its text
  // A dropped connection in a fair match (docs/protocol.md, "Coming back").
  PlayerAway,    ///< the opponent's connection dropped: its seat waits (graceMs)
  PlayerBack,    ///< the opponent took its seat back
  MatchClock,    ///< the match's clocks, after the events missed while this side was away
  Reconnecting,  ///< this side's connection dropped: trying to get back (secondsLeft)
  Reconnected,   ///< this side has its seat back
};

/// Room data as searches, replies and notifications carry it.
struct RoomSummary {
  std::string id;
  std::string name;
  std::string owner;
  int maxUsers = 0;
  int turnTime = 0;
  int users = 0;      ///< joined users; filled in by room searches only
  bool fair = false;  ///< a fair room: its match is refereed blind by the service
};

/// A piece of this side's army as a fair match commits it: its tile on the side's own
/// placement board (columns 0 to 3), its kind (1 zombie, 2 bomb, 3 flag) and its rank (0 for a
/// bomb and the flag).
struct FairPiece {
  int row = 0;
  int column = 0;
  int kind = 0;
  int rank = 0;
};

struct RoomEvent {
  /// The one-byte result codes the game tells apart; every other non-zero code is a failure.
  static constexpr std::uint8_t SUCCESS = 0;
  static constexpr std::uint8_t CONNECTION_FAILED = 17;

  RoomEventKind kind = RoomEventKind::Reply;
  std::string op;  ///< Reply: the request's op, e.g. "createRoom"
  std::uint64_t requestId = 0;
  std::uint8_t code = SUCCESS;

  std::string roomId;
  RoomSummary room;                ///< replies about one room; UserJoined, UserLeft, PropertiesChanged
  std::vector<RoomSummary> rooms;  ///< getRooms
  std::vector<std::string> users;  ///< getRoomInfo: joined user names, in joining order
  nlohmann::json properties = nlohmann::json::object();  ///< getRoomInfo, PropertiesChanged
  std::string user;                                      ///< UserJoined, UserLeft
  std::string sender;                                    ///< PropertiesChanged, GameStarted, GameStopped, MoveCompleted
  std::string nextTurn;                                  ///< GameStarted, MoveCompleted
  std::optional<std::string> move;                       ///< MoveCompleted: the move text, if any
  /// UserLeft: the user's connection ended (closed, cut off or silent) without a leave or a
  /// disconnect request: it did not leave on purpose.
  bool lost = false;
  /// GameStarted of a fair room and the fair match's own events: the whole notification.
  nlohmann::json fields;
  /// ConnectionLost: the service itself shut down (it closed the connection as going away).
  bool serviceStopped = false;
  /// Reconnecting: whole seconds left to get back into the match.
  int secondsLeft = 0;
  /// FightOpened: the link found both openings true to the commitments of the start and the
  /// drawn rank true to both draw proofs (a service that opened anything else is not trusted).
  bool openingsHold = true;
  /// MatchEnded: empty when the link's own judgement of the match, made from the opened seeds
  /// and armies, is the service's verdict; else the difference in words.
  std::string verdictFault;
  /// A failed reply or a lost connection in words, for the player: why no connection came
  /// ("connection refused by 127.0.0.1:7171") or what the service refused ("the service
  /// refused this game's keys ..."). Empty when nothing more is known than the code.
  std::string reason;

  bool IsSuccess() const { return code == SUCCESS; }
};

/// A fair match this installation was playing when its game was closed, kept on disk: its
/// seat may still be taken back while the player's time away lasts.
struct KeptSeat {
  std::string roomId;
  std::string user;  ///< the service user the seat belongs to
  std::string matchId;
  int side = 0;                 ///< 0 left, 1 right
  std::vector<FairPiece> army;  ///< as committed, in layout order
};

/// Where and as whom a link connects.
struct RoomLinkTarget {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string appKey;     ///< the installation's keys, 64 hexadecimal characters each; they
  std::string secretKey;  ///< sign the connect and are never sent
  /// Run the service in this process on 127.0.0.1:port first (another copy of the game may
  /// already serve that port, which is then used).
  bool embedded = false;
  /// Where a fair match's seed is kept until the match ends; empty: the player's data folder.
  std::string fairFolder;
  /// The other nodes of the service's cluster ("host:port"), where a fair match is taken up
  /// again when the chosen node is gone.
  std::vector<std::string> otherNodes;
};

class RoomLink {
 public:
  virtual ~RoomLink() = default;

  // Every request returns its id; its answer is a Reply event with that requestId. A request
  // made while no connection is open or opening is answered with CONNECTION_FAILED.

  /// Opens the connection if needed and connects as user.
  virtual std::uint64_t Connect(const std::string& user) = 0;
  /// Rooms whose joined-user count lies between minUsers and maxUsers.
  virtual std::uint64_t GetRoomsInRange(int minUsers, int maxUsers) = 0;
  /// Room data, joined users and property map of a room.
  virtual std::uint64_t GetLiveRoomInfo(const std::string& roomId) = 0;
  /// A turn-based room; the answer's room.id is its id. owner must be the connected user.
  virtual std::uint64_t CreateTurnRoom(const std::string& name, const std::string& owner, int maxUsers,
                                       const nlohmann::json& properties, int turnTime) = 0;
  virtual std::uint64_t JoinRoom(const std::string& roomId) = 0;
  /// From the answer on, the room's notifications reach this link.
  virtual std::uint64_t SubscribeRoom(const std::string& roomId) = 0;
  /// Sets the keys of `set`; every subscriber gets the whole new map.
  virtual std::uint64_t UpdateRoomProperties(const std::string& roomId, const nlohmann::json& set) = 0;
  /// Starts the game; the requester moves first.
  virtual std::uint64_t StartGame(const std::string& roomId) = 0;
  /// Stops the running game; every subscriber hears GameStopped. Answered with a failure by a
  /// service that cannot stop games.
  virtual std::uint64_t StopGame(const std::string& roomId) = 0;
  /// Sends a move; refused unless it is this user's turn.
  virtual std::uint64_t SendMove(const std::string& roomId, const std::string& move) = 0;

  // A fair room's match. The link keeps this side's secret seed of the match and makes every
  // sum from it; the game names only pieces and fights.
  /// Joins a fair room whose owner set a password.
  virtual std::uint64_t JoinRoom(const std::string& roomId, const std::string& password) = 0;
  /// Makes the match's seed, keeps it with `army` until the match ends, and commits the army
  /// in its order (the layout order every opening refers to) as `side` (0 left, 1 right).
  virtual std::uint64_t CommitArmy(const std::string& roomId, const std::string& matchId, int side,
                                   const std::vector<FairPiece>& army) = 0;
  /// Opens piece `piece` (its index in the committed army) for fight `fight`.
  virtual std::uint64_t OpenPiece(const std::string& roomId, int fight, int piece) = 0;
  /// Opens the seed and the whole army once play is over.
  virtual std::uint64_t OpenArmy(const std::string& roomId) = 0;
  /// Says that this side has no zombie that can move.
  virtual std::uint64_t CannotMove(const std::string& roomId) = 0;
  virtual std::uint64_t LeaveRoom(const std::string& roomId) = 0;
  /// The newest fair match kept on disk (target.fairFolder) written less than `withinMs` ago,
  /// whose seat may still be taken back; none without one.
  virtual std::optional<KeptSeat> KeptMatch(long long withinMs) = 0;
  /// Takes back the seat of `kept` on a new connection (no Connect before): answered by a
  /// Reply "resume" whose `user` is the seat's; then come the whole match's events (this
  /// side's own moves too, as MoveCompleted with its own name as sender), then MatchClock.
  /// The kept seed opens this side's pieces from then on.
  virtual std::uint64_t ResumeKept(const KeptSeat& kept) = 0;
  /// Ends the session: the rooms hear that the user left, and the connection closes.
  virtual std::uint64_t Disconnect() = 0;

  /// Everything that arrived since the last call, oldest first. Game thread only.
  virtual std::vector<RoomEvent> Poll() = 0;
};

/// Opens links: the programs install the network opener at start; without one every link
/// answers each request with CONNECTION_FAILED.
class RoomLinks {
 public:
  using Opener = std::function<std::unique_ptr<RoomLink>(const RoomLinkTarget&)>;

  /// A new link to `target` (not connected until its Connect).
  static std::unique_ptr<RoomLink> Open(const RoomLinkTarget& target);
  /// Replaces the opener (nullptr restores the one that fails every request).
  static void SetOpener(Opener opener);
  static bool HasOpener();
  /// The target the installation settings name: the embedded service or the host and port
  /// of the settings file, with its keys.
  static RoomLinkTarget FromSettings();
};

}  // namespace horde
