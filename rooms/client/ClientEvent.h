// What the room client hands to the game: the answer to one of its requests, or a
// notification about a room it listens to. Plain values, safe to keep after Poll().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/protocol/ResultCode.h"

namespace horde::rooms {

enum class ClientEventKind {
  Reply,              ///< the answer to a request: op, requestId, code and its fields
  UserJoined,         ///< user joined room
  UserLeft,           ///< user left room, by request or because its connection died
  PropertiesChanged,  ///< sender changed room's properties; properties is the whole new map
  GameStarted,        ///< sender started the game in roomId; nextTurn moves first
  GameStopped,        ///< sender stopped the game in roomId (protocol 3 on)
  MoveCompleted,      ///< sender moved (move); nextTurn moves next. Own moves come back too
                      ///< with protocol 1 only
  // A fair room's match (protocol 4); `fields` holds the whole notification.
  MatchOpened,     ///< the match's id and sides: commit now
  FightOpened,     ///< both openings of a fight, its drawn rank and result
  MatchEnding,     ///< play is over: open the seed and the army
  MatchEnded,      ///< the service's verdict
  PlayerAway,      ///< the opponent's connection dropped: its seat waits (graceMs)
  PlayerBack,      ///< the opponent took its seat back
  MatchClock,      ///< the match's clocks, after the events missed while this side was away
  ConnectionLost,  ///< the connection ended without a disconnect request
  // A fair match whose connection dropped: the client tries to take its seat back by itself.
  Reconnecting,  ///< trying again (reason: what ended the connection; secondsLeft of the grace)
  Reconnected,   ///< the seat is back; the events missed meanwhile follow, then the match's clock
};

/// An event of a fair room's match (protocol 4).
constexpr bool IsFairMatchEvent(ClientEventKind kind) {
  return kind == ClientEventKind::MatchOpened || kind == ClientEventKind::FightOpened ||
         kind == ClientEventKind::MatchEnding || kind == ClientEventKind::MatchEnded ||
         kind == ClientEventKind::PlayerAway || kind == ClientEventKind::PlayerBack ||
         kind == ClientEventKind::MatchClock;
}

/// Room data as searches, replies and notifications carry it.
struct RoomData {
  std::string id;
  std::string name;
  std::string owner;
  int maxUsers = 0;
  int turnTime = 0;
  int users = 0;      ///< joined users; filled in by room searches only
  bool fair = false;  ///< a fair room (protocol 4): only players of that version join it
};

struct ClientEvent {
  ClientEventKind kind = ClientEventKind::Reply;
  std::string op;  ///< Reply: the request's op, e.g. "createRoom"
  std::uint64_t requestId = 0;
  ResultCode code = ResultCode::Success;

  std::string roomId;
  RoomData room;                                         ///< createRoom, joinRoom, getRoomInfo; UserJoined, UserLeft,
                                                         ///< PropertiesChanged
  std::vector<RoomData> rooms;                           ///< getRooms
  std::vector<std::string> users;                        ///< getRoomInfo: joined user names, in joining order
  nlohmann::json properties = nlohmann::json::object();  ///< getRoomInfo, PropertiesChanged
  bool started = false;                                  ///< getRoomInfo: a game runs
  std::string turn;                                      ///< getRoomInfo: whose turn it is while a game runs
  int turnTime = 0;                                      ///< GameStarted
  std::string user;                                      ///< connect reply, UserJoined, UserLeft
  std::string sender;                                    ///< PropertiesChanged, GameStarted, MoveCompleted
  std::string nextTurn;                                  ///< GameStarted, MoveCompleted
  std::optional<std::string> move;                       ///< MoveCompleted: the move text
  /// UserLeft: the user's connection ended without a leave or a disconnect (the service's
  /// "lost").
  bool lost = false;
  /// ConnectionLost: the service closed the connection because it shut down (close code 1001).
  bool serviceStopped = false;
  /// Reconnecting: whole seconds left to get back into the match.
  int secondsLeft = 0;
  /// The whole notification of a fair match's event, and of GameStarted (whose armies a fair
  /// room's start carries); null otherwise.
  nlohmann::json fields;
  /// A failure of this side in words, for the player: why there is no connection ("connection
  /// refused by 127.0.0.1:7171", "127.0.0.1:8080 is not a room service: ..."). Set on replies
  /// answered ConnectionFailed and on ConnectionLost; empty on the service's own answers.
  std::string reason;

  bool IsSuccess() const { return code == ResultCode::Success; }
};

}  // namespace horde::rooms
