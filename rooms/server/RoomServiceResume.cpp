// A fair match outlives a dropped connection: the seat waits for its player, who takes it
// back with its resume token and is sent again every match event it missed.
#include <algorithm>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/server/MatchRecord.h"
#include "rooms/server/RoomService.h"
#include "rooms/server/ServiceMessages.h"

namespace horde::rooms {

using nlohmann::json;

namespace {

// Clamps at zero, so a deadline already passed reads 0 on the wire and never a negative time. The
// cast drops fractions: 1.9 ms becomes 1.
std::int64_t Milliseconds(std::chrono::steady_clock::duration time) {
  return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

// A room without a match and a match in phase Over give the same name. The switch has no default,
// so a compiler that checks enum switches can point out a phase added later.
const char* PhaseName(const FairMatch* match) {
  if (!match) return "over";
  switch (match->State()) {
    case FairMatch::Phase::Committing:
      return "committing";
    case FairMatch::Phase::Playing:
      return "playing";
    case FairMatch::Phase::Fighting:
      return "fighting";
    case FairMatch::Phase::Ending:
      return "ending";
    case FairMatch::Phase::Over:
      break;
  }
  return "over";
}

}  // namespace

// Keeps the seat while cutting the connection's ties to the room, so that a later resume can find
// the seat by its token. SetAway comes before AwayLeft and both use the same now, so the time
// reported is measured from this very moment. Only the opponent is told.
void RoomService::GoAway(Connection& connection, Room& room, int side) {
  const auto now = Clock::now();
  room.SetAway(side, now);
  Record(room, MatchRecord::Away(side, WallClockMs()));
  room.Unsubscribe(connection.id);
  std::erase(connection.joined, &room);
  std::erase(connection.subscribed, room.Id());
  const auto left = room.AwayLeft(side, std::chrono::milliseconds(settings.awayGraceMs), now);
  Log(Who(connection) + " away from room " + room.Id() + ", " + std::to_string(Milliseconds(left)) +
      " ms left to come back");
  SendMatchEvent(room, "playerAway",
                 {{"roomId", room.Id()}, {"user", connection.user}, {"graceMs", Milliseconds(left)}}, {Opponent(side)});
}

// Ends the wait for each away player whose time has run out: the verdict comes first, while the
// seat is still filled, then the seat is given up and the room is told. Returns false once the
// room has been removed, after which the caller must not touch it.
bool RoomService::TickAbsences(Room& room, Clock::time_point now) {
  for (const int side : {LEFT, RIGHT}) {
    if (!room.IsAway(side) || room.AwayLeft(side, std::chrono::milliseconds(settings.awayGraceMs), now).count() > 0) {
      continue;
    }
    // A copy, because the name and session are still needed after Leave has given up the seat.
    const RoomMember gone = room.Seat(side);
    Log("room " + room.Id() + ": " + gone.user + " did not come back");
    if (FairMatch* match = room.Match())
      AnnounceVerdict(room, match->Finish({FairEnd::Absent, Opponent(side), {}, ""}));
    room.Leave(gone.session);
    Notify(room,
           ServiceMessages::Event(
               "userLeft", {{"roomId", room.Id()}, {"room", room.Summary()}, {"user", gone.user}, {"lost", true}}));
    // Return at once: another pass of the loop would use a room that has just been removed.
    if (room.Users().empty()) {
      RemoveRoom(room.Id());
      return false;
    }
    Relist(room);
  }
  return true;
}

// Without a match the phase is "over" and both match clocks read 0. The time away is given for
// both sides, keyed by user name, whether or not that player is away now.
SharedText RoomService::ClockEvent(const Room& room, Clock::time_point now) const {
  const FairMatch* match = room.Match();
  json away = json::object();
  for (const int side : {LEFT, RIGHT}) {
    away[room.Seat(side).user] =
        Milliseconds(room.AwayLeft(side, std::chrono::milliseconds(settings.awayGraceMs), now));
  }
  return ServiceMessages::Event("clock", {{"roomId", room.Id()},
                                          {"phase", PhaseName(match)},
                                          {"turn", room.TurnUser()},
                                          {"turnLeftMs", match ? Milliseconds(match->TurnLeft(now)) : 0},
                                          {"dueMs", match ? Milliseconds(match->DueLeft(now)) : 0},
                                          {"awayLeftMs", std::move(away)}});
}

// Every refusal comes before the first change, so a refused resume leaves the room and both
// connections as they were. Also called by TakeOver once the room is on this node.
RoomService::Answer RoomService::Handle(Connection& connection, const ResumeRequest& request) {
  // A connection with no user yet passes here, since it takes its protocol from the seat below.
  if (!connection.user.empty() && !PlaysFair(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  const int side = room->SeatWithToken(request.token);
  if (side < 0) {
    Log(Who(connection) + " resume refused: no seat of room " + room->Id() + " holds that token");
    return {ResultCode::NotPermitted};
  }
  const RoomMember seat = room->Seat(side);
  // A token serves only its own user: a connection already named for someone else cannot take the
  // seat with it.
  if (!connection.user.empty() && connection.user != seat.user) return {ResultCode::NotPermitted};
  if (seat.session == connection.id) return {ResultCode::InvalidState};
  // A node taken over from the record may have sent a few events the record had not yet kept
  // when it went: what the record holds is all there is.
  std::uint64_t lastSeq = request.lastSeq;
  // If the log ends at 40 and the client reports 42, a taken-over room goes on from 40, while in
  // any other room the number is impossible and the request is refused.
  if (lastSeq > room->Log().LastSeq()) {
    if (!room->TakenOver()) return {ResultCode::BadRequest};
    lastSeq = room->Log().LastSeq();
  }
  // The name may be online through the seat's old session, which is about to be replaced. Any
  // other session holding it blocks a connection that has no user yet.
  const auto name = online.find(seat.user);
  const bool nameOfStale = name != online.end() && name->second == seat.session;
  if (connection.user.empty() && name != online.end() && !nameOfStale) return {ResultCode::NameTaken};

  // The seat's old connection may not know yet that it is dead: it is let go at once.
  if (auto stale = connections.find(seat.session); stale != connections.end()) {
    Connection& old = stale->second;
    // The room comes off the old connection's lists before it is closed, so the connection no
    // longer counts as joined to it.
    std::erase(old.joined, room);
    std::erase(old.subscribed, room->Id());
    // The old entry must go first, because emplace below does not overwrite an existing name.
    if (nameOfStale) online.erase(name);
    CloseFor(old, CloseReason::Normal, "replaced by a resume");
  }
  // For a connection without a user the resume stands in for the connect: user and protocol come
  // from the seat.
  if (connection.user.empty()) {
    connection.user = seat.user;
    connection.protocol = seat.protocol;
    online.emplace(connection.user, connection.id);
    unconnected.erase(connection.id);
  }
  const auto now = Clock::now();
  // Read before Resume, which takes the seat back and so ends the absence.
  const bool wasAway = room->IsAway(side);
  // Each resume hands out a new token. The room and the record get only its digest; the plain text
  // goes out in the reply alone.
  std::string token = ConnectSignature::RandomHex(RESUME_TOKEN_HEX / 2);
  const std::string tokenHash = ConnectSignature::Digest(token);
  room->Resume(side, connection.id, tokenHash, now);
  if (room->Match()) Record(*room, MatchRecord::Back(side, seat.user, tokenHash, WallClockMs()));
  room->Subscribe(connection.id);
  connection.joined.push_back(room);
  // Erased before it is added, so the room is listed once even if this connection was already
  // subscribed to it.
  std::erase(connection.subscribed, room->Id());
  connection.subscribed.push_back(room->Id());
  Log(Who(connection) + " took its seat in room " + room->Id() + " back");

  // After the reply: what it missed, as it was sent then, and the clocks as they stand.
  const auto missed = room->Log().After(side, lastSeq, request.ownMoves);
  // Queued rather than sent, which keeps the order: reply, missed events, then the clock. The
  // reply's "missed" is the number of replayed frames to expect.
  for (const SharedText& event : missed) pendingNotices.emplace_back(std::vector<SessionId>{connection.id}, event);
  pendingNotices.emplace_back(std::vector<SessionId>{connection.id}, ClockEvent(*room, now));
  // If the old connection was never marked away, the opponent saw no absence and needs no
  // "playerBack".
  if (wasAway && room->Match()) {
    SendMatchEvent(*room, "playerBack", {{"roomId", room->Id()}, {"user", seat.user}}, {Opponent(side)});
  }
  return {ResultCode::Success,
          {{"room", room->Summary()},
           {"user", seat.user},
           {"resumeToken", std::move(token)},
           {"missed", missed.size()},
           {"lastMoveSeq", room->LastMoveSeq(side)}}};
}

}  // namespace horde::rooms
