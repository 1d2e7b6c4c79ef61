// One turn-based room: who owns it, who has joined (in joining order) and who listens to it,
// its property map, and whose turn it is once its game has started. Knows nothing of the wire.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/protocol/ParserLimits.h"
#include "rooms/protocol/ResultCode.h"
#include "rooms/server/FairMatch.h"
#include "rooms/server/MatchLog.h"
#include "rooms/server/SessionId.h"

namespace horde::rooms {

struct RoomMember {
  SessionId session;
  std::string user;
  /// The digest of a fair room's key back into the seat (ConnectSignature::Digest): the key
  /// itself is kept nowhere, neither here nor in the match's record.
  std::string resumeTokenHash;
  int protocol = 0;  ///< the version its connection spoke
};

class Room {
 public:
  /// A fair room (made by a client of the fair version) holds refereed matches of two.
  Room(std::string id, std::string name, std::string owner, int maxUsers, int turnTime, nlohmann::json properties,
       bool fair = false);

  const std::string& Id() const { return id; }
  const std::string& Name() const { return name; }
  const std::string& Owner() const { return owner; }
  int MaxUsers() const { return maxUsers; }
  int TurnTime() const { return turnTime; }
  const nlohmann::json& Properties() const { return properties; }
  const std::vector<RoomMember>& Users() const { return users; }
  const std::vector<SessionId>& Subscribers() const { return subscribers; }
  bool IsStarted() const { return turn.has_value(); }
  bool IsFair() const { return fair; }
  /// Wall clock of its creation in milliseconds: a cluster's lobby orders rooms by it.
  std::int64_t CreatedMs() const { return createdMs; }
  /// The user whose turn it is, empty before the game starts.
  std::string TurnUser() const;

  bool IsJoined(SessionId session) const;
  /// RoomFull or InvalidState (already joined), else Success.
  ResultCode Join(SessionId session, const std::string& user, std::string resumeTokenHash = {}, int protocol = 0);
  /// Removes the user and its subscription; false if it was not joined. The game stops when
  /// fewer than two users are left; a leaving mover hands its turn to the next user.
  bool Leave(SessionId session);
  /// Idempotent: subscribing twice still delivers each notification once.
  void Subscribe(SessionId session);
  void Unsubscribe(SessionId session);

  /// The requester moves first. Needs a joined requester, two users and no running game.
  ResultCode Start(SessionId requester);
  /// Ends the running game. Needs a joined requester and a running game.
  ResultCode Stop(SessionId requester);
  /// Accepts a move from the user whose turn it is and passes the turn to the next user in
  /// joining order; nextUser receives that user's name.
  ResultCode Move(SessionId mover, std::string& nextUser);
  /// A fair room's match from its start to its verdict; null otherwise.
  FairMatch* Match() const { return match.get(); }
  /// Begins a fair match for the started game: the requester is LeftSide.
  FairMatch& OpenMatch(std::string matchId, FairMatch::Timing timing);
  /// The seat (LEFT or RIGHT) of a joined user in the running match, -1 for anyone else.
  int SeatOf(SessionId session) const;
  const RoomMember& Seat(int side) const { return seats[side]; }
  /// The match is decided: the game stops, and a new startGame may follow. Its seats and its
  /// log stay until the next match opens, for a player who was away at the decision.
  void CloseMatch();
  /// Every event the match's players were sent, each side's stream numbered from 1.
  MatchLog& Log() { return log; }
  const MatchLog& Log() const { return log; }

  // A seat's player whose connection dropped stays seated, away, and may take the seat back
  // with its resume token; time away adds up over the match.
  using Clock = std::chrono::steady_clock;
  /// The seat whose player holds `token` (compared in constant time) and is still in the
  /// room, -1 for none.
  int SeatWithToken(std::string_view token) const;
  void SetAway(int side, Clock::time_point now);
  bool IsAway(int side) const { return absences[side].since.has_value(); }
  bool AnyAway() const { return IsAway(LEFT) || IsAway(RIGHT); }
  /// Whether the session is a seat's player who is away (nothing is sent to it).
  bool IsAwaySession(SessionId session) const;
  /// The time away `side` may still spend out of `allowed` in all, at `now`.
  Clock::duration AwayLeft(int side, Clock::duration allowed, Clock::time_point now) const;
  /// The seat's player is back on `session`, with a new token (its digest).
  void Resume(int side, SessionId session, std::string tokenHash, Clock::time_point now);
  /// False for a move the seat has sent before (its number is not above the last one taken);
  /// a move without a number is always new.
  bool IsNewMove(int side, std::optional<std::uint64_t> seq) const;
  void TakeMove(int side, std::optional<std::uint64_t> seq);

  /// A match this node took over from its record, when the node that ran it was gone: a
  /// player who comes back may have been sent events the record had not yet kept.
  bool TakenOver() const { return takenOver; }
  void MarkTakenOver() { takenOver = true; }

  /// Applies set and remove; LimitReached (and nothing changed) if the map would grow past
  /// the bounds.
  ResultCode UpdateProperties(const nlohmann::json& set, const std::vector<std::string>& remove,
                              const ParserLimits& limits);

  /// id, name, owner, maxUsers, turnTime: what a room search and a notification name.
  nlohmann::json Summary() const;

 private:
  std::size_t IndexOf(SessionId session) const;

  std::string id;
  std::string name;
  std::string owner;
  int maxUsers;
  int turnTime;
  nlohmann::json properties;
  std::vector<RoomMember> users;
  std::vector<SessionId> subscribers;
  std::optional<std::size_t> turn;  // index into users of the mover, while the game runs
  bool fair = false;
  bool takenOver = false;
  std::int64_t createdMs = 0;
  std::unique_ptr<FairMatch> match;
  std::array<RoomMember, 2> seats{};
  struct Absence {
    std::optional<Clock::time_point> since;  // away now, since then
    Clock::duration total{};                 // earlier times away in this match
  };
  std::array<Absence, 2> absences{};
  std::array<std::uint64_t, 2> lastMoveSeq{};
  MatchLog log;
};

}  // namespace horde::rooms
