/*
 * Maps a result code to a fixed English phrase through one switch; the returned views point at
 * string literals, so they stay valid for the whole run.
 */
#include "rooms/protocol/ResultCode.h"

namespace horde::rooms {

std::string_view ResultName(ResultCode code) {
  switch (code) {
    case ResultCode::Success:
      return "success";
    case ResultCode::AuthFailed:
      return "authentication failed";
    case ResultCode::StaleTimestamp:
      return "stale timestamp";
    case ResultCode::NonceReused:
      return "nonce reused";
    case ResultCode::NameTaken:
      return "user name taken";
    case ResultCode::NotConnected:
      return "not connected";
    case ResultCode::BadRequest:
      return "bad request";
    case ResultCode::UnknownRequest:
      return "unknown request";
    case ResultCode::RateLimited:
      return "rate limited";
    case ResultCode::RoomNotFound:
      return "room not found";
    case ResultCode::NotJoined:
      return "not joined";
    case ResultCode::NotYourTurn:
      return "not your turn";
    case ResultCode::RoomFull:
      return "room full";
    case ResultCode::LimitReached:
      return "limit reached";
    case ResultCode::InvalidState:
      return "invalid state";
    case ResultCode::UnsupportedProtocol:
      return "unsupported protocol";
    case ResultCode::NotPermitted:
      return "not permitted";
    case ResultCode::Redirected:
      return "redirected to another node";
    case ResultCode::ConnectionFailed:
      return "connection failed";
    case ResultCode::TooLate:
      return "too late";
  }
  // Reached by a value outside the enumerators, for instance 20 cast to ResultCode. It stands
  // after the switch rather than in a default case, so that compilers can still warn about an
  // enumerator without a case.
  return "unknown result";
}

}  // namespace horde::rooms
