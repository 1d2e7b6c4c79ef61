/*
 * Holds one room's members, turn order, subscribers and properties, and the two seats of a fair
 * match. Start sets turn, an index into users; OpenMatch copies the two players into seats, after
 * which TurnUser follows the match instead of turn. A player who drops out can keep the seat:
 * SetAway starts the absence, SeatWithToken finds the seat again and Resume puts the new session
 * in it. Nothing here runs a timer; absence times come from the caller.
 */
#include "rooms/server/Room.h"

#include <algorithm>
#include <chrono>

#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms {

Room::Room(std::string id, std::string name, std::string owner, int maxUsers, int turnTime, nlohmann::json properties,
           bool fair)
    : id(std::move(id)),
      name(std::move(name)),
      owner(std::move(owner)),
      maxUsers(maxUsers),
      turnTime(turnTime),
      properties(std::move(properties)),
      fair(fair),
      createdMs(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count()) {}

std::string Room::TurnUser() const {
  if (match) {
    const auto phase = match->State();
    const bool toMove = phase == FairMatch::Phase::Playing || phase == FairMatch::Phase::Fighting;
    return toMove ? seats[match->Turn()].user : std::string{};
  }
  return turn ? users[*turn].user : std::string{};
}

FairMatch& Room::OpenMatch(std::string matchId, FairMatch::Timing timing) {
  // Needs turn set and at least two users. With three users and turn 2, the seats take users 2 and
  // 0. They are copies, so a new session has to be written to both places, as Resume does.
  seats[LEFT] = users[*turn];
  seats[RIGHT] = users[(*turn + 1) % users.size()];
  match = std::make_unique<FairMatch>(std::move(matchId), timing);
  absences = {};
  lastMoveSeq = {};
  log.Clear();
  return *match;
}

int Room::SeatWithToken(std::string_view token) const {
  int found = -1;
  const std::string digest = ConnectSignature::Digest(token);
  for (const int side : {LEFT, RIGHT}) {
    const RoomMember& seat = seats[side];
    // Both seats are compared whatever the first gives, so the time tells nothing either.
    const bool same = !seat.resumeTokenHash.empty() && ConnectSignature::Equal(seat.resumeTokenHash, digest);
    // The seats stay filled after CloseMatch, so a matching token is not enough: its session must
    // still be a member, and without a match the side must be away.
    if (same && IsJoined(seat.session) && (match || IsAway(side))) found = side;
  }
  return found;
}

void Room::SetAway(int side, Clock::time_point now) {
  // A repeated call keeps the first time, so it cannot shorten the absence.
  if (!absences[side].since) absences[side].since = now;
}

bool Room::IsAwaySession(SessionId session) const {
  for (const int side : {LEFT, RIGHT}) {
    if (IsAway(side) && seats[side].session == session) return true;
  }
  return false;
}

Room::Clock::duration Room::AwayLeft(int side, Clock::duration allowed, Clock::time_point now) const {
  const Absence& absence = absences[side];
  // With 60 s allowed, 20 s spent earlier and 15 s in the current absence, 25 s are left; the
  // result turns negative once the allowance is overrun.
  const Clock::duration spent = absence.total + (absence.since ? now - *absence.since : Clock::duration{});
  return allowed - spent;
}

void Room::Resume(int side, SessionId session, std::string tokenHash, Clock::time_point now) {
  // Runs before the seat changes, because the member is found by the old session. The new digest
  // replaces the old one, so the earlier token no longer finds the seat.
  for (auto& member : users) {
    if (member.session == seats[side].session) {
      member.session = session;
      member.resumeTokenHash = tokenHash;
    }
  }
  Unsubscribe(seats[side].session);
  seats[side].session = session;
  seats[side].resumeTokenHash = std::move(tokenHash);
  Absence& absence = absences[side];
  // Ends the absence and adds it to the total, so one allowance covers all absences of a match.
  if (absence.since) absence.total += now - *std::exchange(absence.since, std::nullopt);
}

// After move 5 is taken, a repeated 5 is not new and 6 is; a move without a number always counts
// as new.
bool Room::IsNewMove(int side, std::optional<std::uint64_t> seq) const { return !seq || *seq > lastMoveSeq[side]; }

void Room::TakeMove(int side, std::optional<std::uint64_t> seq) {
  if (seq) lastMoveSeq[side] = *seq;
}

int Room::SeatOf(SessionId session) const {
  if (!match) return -1;
  for (const int side : {LEFT, RIGHT}) {
    if (seats[side].session == session) return side;
  }
  return -1;
}

void Room::CloseMatch() {
  match.reset();
  turn.reset();
}

// Gives users.size() when the session is not a member, which callers test for.
std::size_t Room::IndexOf(SessionId session) const {
  auto it =
      std::find_if(users.begin(), users.end(), [&](const RoomMember& member) { return member.session == session; });
  return static_cast<std::size_t>(it - users.begin());
}

bool Room::IsJoined(SessionId session) const { return IndexOf(session) < users.size(); }

ResultCode Room::Join(SessionId session, const std::string& user, std::string resumeTokenHash, int protocol) {
  if (IsJoined(session)) return ResultCode::InvalidState;
  if (users.size() >= static_cast<std::size_t>(maxUsers)) return ResultCode::RoomFull;
  users.push_back({session, user, std::move(resumeTokenHash), protocol});
  return ResultCode::Success;
}

bool Room::Leave(SessionId session) {
  // Done first, so a session that only subscribed is removed too, though the answer is then false.
  Unsubscribe(session);
  const std::size_t index = IndexOf(session);
  if (index >= users.size()) return false;
  users.erase(users.begin() + static_cast<std::ptrdiff_t>(index));
  // Take A, B, C, D with C to move (2). If A leaves, turn drops to 1, still C; if C leaves, 2 is
  // now D. If D is to move and leaves, 3 equals the new size and turn wraps to A.
  if (turn) {
    if (users.size() < 2) {
      turn.reset();
      match.reset();
    } else if (*turn > index || *turn == users.size()) {
      // Keep the same mover, or hand a leaving mover's turn to the user after it.
      *turn = (*turn > index ? *turn - 1 : 0);
    }
  }
  return true;
}

void Room::Subscribe(SessionId session) {
  if (std::find(subscribers.begin(), subscribers.end(), session) == subscribers.end()) {
    subscribers.push_back(session);
  }
}

void Room::Unsubscribe(SessionId session) {
  subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), session), subscribers.end());
}

ResultCode Room::Start(SessionId requester) {
  const std::size_t index = IndexOf(requester);
  if (index >= users.size()) return ResultCode::NotJoined;
  if (turn || users.size() < 2) return ResultCode::InvalidState;
  turn = index;
  return ResultCode::Success;
}

ResultCode Room::Stop(SessionId requester) {
  if (IndexOf(requester) >= users.size()) return ResultCode::NotJoined;
  if (!turn) return ResultCode::InvalidState;
  turn.reset();
  return ResultCode::Success;
}

ResultCode Room::Move(SessionId mover, std::string& nextUser) {
  const std::size_t index = IndexOf(mover);
  if (index >= users.size()) return ResultCode::NotJoined;
  if (!turn) return ResultCode::InvalidState;
  if (*turn != index) return ResultCode::NotYourTurn;
  turn = (index + 1) % users.size();
  nextUser = users[*turn].user;
  return ResultCode::Success;
}

ResultCode Room::UpdateProperties(const nlohmann::json& set, const std::vector<std::string>& remove,
                                  const ParserLimits& limits) {
  // Works on a copy, so a refused update leaves the properties as they were. Removals come first:
  // a key in both lists ends up set, and since the limits apply to the result, a full room can
  // swap one key for another.
  nlohmann::json updated = properties;
  for (const auto& key : remove) updated.erase(key);
  for (const auto& [key, value] : set.items()) updated[key] = value;
  if (updated.size() > limits.maxPropertyKeys || updated.dump().size() > limits.maxPropertyBytes) {
    return ResultCode::LimitReached;
  }
  properties = std::move(updated);
  return ResultCode::Success;
}

nlohmann::json Room::Summary() const {
  nlohmann::json summary = {
      {"id", id}, {"name", name}, {"owner", owner}, {"maxUsers", maxUsers}, {"turnTime", turnTime}};
  if (fair) summary["fair"] = true;
  return summary;
}

}  // namespace horde::rooms
