// A fair match outlives its node: on a node of a cluster every step of it is written to the
// directory as it is played, and when its node is gone the first of its players to come back
// to another node has that node rebuild the match from the record and take it over.
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/server/MatchRecord.h"
#include "rooms/server/RoomService.h"
#include "rooms/server/ServiceMessages.h"

namespace horde::rooms {

using nlohmann::json;

std::int64_t RoomService::WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void RoomService::Record(const Room& room, RecordEntry entry) {
  if (directory && room.IsFair()) directory->Record(room.Id(), std::move(entry));
}

void RoomService::TakeOver(Connection& connection, std::optional<std::uint64_t> id, const ResumeRequest& request) {
  connection.waitingForDirectory = true;
  const SessionId session = connection.id;
  const std::string tokenHash = ConnectSignature::Digest(request.token);
  directory->ClaimMatch(request.room, tokenHash, [this, session, id, request](std::optional<MatchClaim> claim) {
    auto it = connections.find(session);
    if (it == connections.end()) return;
    Connection& player = it->second;
    player.waitingForDirectory = false;
    if (!player.closing && !claim) {
      // Nothing is known: the player's client tries again, here or at another node.
      CloseFor(player, CloseReason::Normal, "its resume of room " + request.room + " found the directory unreachable");
    } else if (!player.closing) {
      Answer answer{ResultCode::RoomNotFound};
      if (claim->kind == MatchClaim::Kind::Refused) {
        Log(Who(player) + " resume refused: no seat of room " + request.room + " on record holds that token");
        answer = {ResultCode::NotPermitted};
      } else if (claim->kind == MatchClaim::Kind::Alive) {
        // Its node still holds its lease: the match goes on there, never on two nodes.
        answer = {ResultCode::Redirected, {{"address", claim->address}, {"room", request.room}}};
      } else if (claim->kind == MatchClaim::Kind::Taken) {
        // Both players may come back at once: the first rebuilds, the second finds it here.
        if (rooms.Find(request.room) || Adopt(request.room, claim->entries)) answer = Handle(player, request);
      }
      if (answer.code != ResultCode::Success) counters.Refused(answer.code);
      outbox.Send(session, *ServiceMessages::Reply("resume", id, answer.code, std::move(answer.fields)));
      FlushNotices();
      const bool refused = answer.code != ResultCode::Success && answer.code != ResultCode::Redirected;
      if (refused && player.user.empty() && ++player.authFailures >= settings.maxAuthFailures) {
        CloseFor(player, CloseReason::Abuse, "failed to connect too often");
      }
    }
    ReadHeldFrames(player);
  });
}

bool RoomService::Adopt(const std::string& id, const std::vector<RecordEntry>& entries) {
  const std::array<SessionId, 2> vacant = {nextVacantSeat, nextVacantSeat - 1};
  nextVacantSeat -= 2;
  std::string problem;
  std::optional<Room> room = MatchRecord::Rebuild(entries, vacant, Clock::now(), WallClockMs(), problem);
  if (room && room->Id() != id) problem = "the record is of room " + room->Id();
  if (!room || !problem.empty()) {
    Log("room " + id + ": its match's record does not replay (" + problem + "), not taken over");
    return false;
  }
  const std::string matchId = room->Match()->Id();
  const std::uint64_t events = room->Log().LastSeq();
  if (!rooms.Adopt(std::move(*room))) return false;
  matchRooms.insert(id);
  Log("room " + id + " match " + matchId + " taken over from its record (" + std::to_string(events) +
      " events), its node being gone");
  return true;
}

}  // namespace horde::rooms
