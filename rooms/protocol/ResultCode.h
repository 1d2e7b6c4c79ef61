// The one-byte outcome of every request to the room service, as the game reads it: 0 is
// success, anything else a failure. Shared by the service, its client and the tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace horde::rooms {

/// Result codes on the wire. The numbers are part of the protocol: append, never renumber.
enum class ResultCode : std::uint8_t {
  Success = 0,
  AuthFailed = 1,            ///< application key unknown or signature wrong (deliberately one code)
  StaleTimestamp = 2,        ///< connect timestamp outside the allowed clock difference
  NonceReused = 3,           ///< connect nonce seen before: a replayed connect
  NameTaken = 4,             ///< the user name is online on another connection
  NotConnected = 5,          ///< a request other than connect before a successful connect
  BadRequest = 6,            ///< not JSON, not an object, a missing field, a wrong type or range
  UnknownRequest = 7,        ///< a well-formed request whose "op" the service does not know
  RateLimited = 8,           ///< too many requests on this connection in a short time
  RoomNotFound = 9,          ///< no room with that id
  NotJoined = 10,            ///< the request needs a user joined to the room
  NotYourTurn = 11,          ///< a move from a user whose turn it is not
  RoomFull = 12,             ///< the room already holds its maximum of users
  LimitReached = 13,         ///< a bound of the service (rooms per user, property map size)
  InvalidState = 14,         ///< already connected/joined, game not started or already running
  UnsupportedProtocol = 15,  ///< the client speaks a protocol version the service does not
  NotPermitted = 16,         ///< the request names an owner other than the requesting user
  ConnectionFailed = 17,     ///< client side only: no connection to the service
  TooLate = 18,              ///< a move that came after its turn's time and grace ran out
  Redirected = 19,           ///< the room lives on another node of the cluster: ask there (address, ticket)
};

/// Short English name of a code for log lines and test messages.
std::string_view ResultName(ResultCode code);

}  // namespace horde::rooms
