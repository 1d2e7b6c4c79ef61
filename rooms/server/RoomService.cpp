/*
 * Turns the frames of each connection into room actions, replies and events. Open registers a
 * connection, Receive vets and parses its frames and passes them to a Handle overload or to
 * HandleMove, Tick enforces the login deadline, and Closed undoes what the connection left behind.
 * Handlers change the rooms and queue events, which go out after the requester's reply; moves take
 * a shorter path and are sent directly. With a directory, lobby searches and lookups of other
 * nodes finish in callbacks, and the connection's later frames wait until then. Connections,
 * rooms, online names and queued notices are shared without locks, so calls must not overlap.
 */
#include "rooms/server/RoomService.h"

#include <algorithm>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/PieceTable.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/server/JoinTicket.h"
#include "rooms/server/RedisDirectory.h"
#include "rooms/server/ServiceMessages.h"

namespace horde::rooms {

using nlohmann::json;

namespace {

// Rooms one connection may join, and listen to, at once; the game uses one.
constexpr std::size_t MAX_SUBSCRIPTIONS = 32;
// Frames a connection may send while its room search waits for the lobby; a client waits for
// its reply, so more is a flood.
constexpr std::size_t MAX_HELD_FRAMES = 64;

// Node 3 of a cluster gets "n3-", a standalone service gets no prefix. A cluster is recognised by
// its redisAddress being set.
std::string RoomPrefix(const ServiceSettings& settings) {
  return settings.redisAddress.empty() ? std::string() : "n" + std::to_string(settings.nodeId) + "-";
}

// A node of a cluster numbers its rooms from the time it started, in ms: restarted under its
// id, it never gives a new room the id of a match of its earlier run that is still on record
// and waits for its players. A standalone service counts from 1.
std::uint64_t FirstRoomNumber(const ServiceSettings& settings) {
  if (settings.redisAddress.empty()) return 1;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// The values are matched to the fields of RoomListing by position, so a change in that struct's
// field order must be repeated here.
RoomListing ListingOf(const Room& room) {
  return {room.Id(),       room.Name(),     room.Owner(),
          room.MaxUsers(), room.TurnTime(), static_cast<int>(room.Users().size()),
          room.IsFair(),   room.CreatedMs()};
}

// A two-seat room is open with 0 or 1 users and closed with 2, or as soon as its game has started.
bool IsOpen(const Room& room) {
  return !room.IsStarted() && room.Users().size() < static_cast<std::size_t>(room.MaxUsers());
}

// Uses the system clock because ticket expiry times are written by one node and compared on
// another; a monotonic clock has no starting point they share.
std::int64_t WallClockSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

json UserNames(const Room& room) {
  // Starts as an array on purpose: a default json value is null, so an empty room would otherwise
  // be reported as null instead of [].
  json names = json::array();
  for (const auto& member : room.Users()) names.push_back(member.user);
  return names;
}

// Removes every equal element and does nothing when there is none. The item must not be a
// reference into the same vector, since the elements are shifted while it is still being compared.
template <typename T>
void Erase(std::vector<T>& items, const T& item) {
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

}  // namespace

// openedAt is what Tick measures the login timeout from.
RoomService::Connection::Connection(SessionId id, const ServiceSettings& settings, Clock::time_point now)
    : id(id), openedAt(now), limiter(settings.requestsPerSecond, settings.requestBurst, now) {}

// A missing or unreadable piece file does not stop the service: catalog stays empty, the reason is
// logged, and connect requests whose protocol plays fair are refused while the others are still
// served.
RoomService::RoomService(const ServiceSettings& settings, Outbox& outbox, LogSink log)
    : settings(settings),
      outbox(outbox),
      log(std::move(log)),
      authenticator(settings),
      rooms(RoomPrefix(settings), FirstRoomNumber(settings)) {
  const std::string piecesFile = settings.piecesFile.empty() ? PieceTable::FindFile() : settings.piecesFile;
  // This text is what gets logged when there is no path to read at all; otherwise Read is handed
  // the string for its own reason.
  std::string problem = "no piece templates found beside the program";
  if (!piecesFile.empty()) catalog = PieceTable::Read(piecesFile, problem);
  if (!catalog) Log("fair matches are not served: " + problem);
}

// The sink may be empty, as it is by default in RoomServer, so it is tested before the call.
void RoomService::Log(std::string_view line) const {
  if (log) log(line);
}

// Gives "connection 7" before login and "connection 7 (anna)" after it. Depart leaves the user
// name in place, so the log line in Closed can still show it.
std::string RoomService::Who(const Connection& connection) const {
  std::string who = "connection " + std::to_string(connection.id);
  if (!connection.user.empty()) who += " (" + connection.user + ")";
  return who;
}

void RoomService::Open(SessionId session, std::string_view peer) {
  // The first session is the map key; the remaining arguments build the Connection in place.
  connections.try_emplace(session, session, settings, Clock::now());
  // Membership in this set is what puts the connection under the login timeout of Tick; a
  // successful connect or Closed takes it out.
  unconnected.insert(session);
  Log("connection " + std::to_string(session) + " opened from " + std::string(peer));
  outbox.Send(session, *ServiceMessages::Hello(settings.maxFrameBytes));
}

// The order of the checks matters: closing connections are ignored first, then frames are held
// during a lookup, then the rate is charged, and only then is anything parsed. Login is checked
// before any request acts, and requests that need the directory are taken out before the
// synchronous Handle.
void RoomService::Receive(SessionId session, std::string_view frame, bool isText) {
  auto it = connections.find(session);
  if (it == connections.end() || it->second.closing) return;
  Connection& connection = it->second;
  // Holding later frames keeps replies in the order of the requests. A held frame is not charged
  // to the limiter now but when ReadHeldFrames passes it through here again.
  if (connection.waitingForDirectory) {
    if (connection.held.size() >= MAX_HELD_FRAMES) {
      return CloseFor(connection, CloseReason::Abuse, "too many requests while its room search ran");
    }
    // The text is copied because the view belongs to the caller and the frame is read only after
    // this call has returned.
    connection.held.emplace_back(std::string(frame), isText);
    return;
  }

  if (!connection.limiter.Allow(Clock::now())) {
    counters.Refused(ResultCode::RateLimited);
    // The frame has not been parsed at this point, so the reply can name neither the operation nor
    // the request id.
    outbox.Send(session, *ServiceMessages::Reply("", std::nullopt, ResultCode::RateLimited));
    return Strike(connection, "over its request rate");
  }
  // The most frequent request is read straight from the frame; anything else, or anything
  // unusual about a move, goes through the full parser.
  if (isText && !connection.user.empty() && ReadPlainMove(frame, settings.limits, plainMove)) {
    // This path skips the login check further down, which is why its condition requires a user
    // name.
    return HandleMove(connection, plainMove.id, plainMove.room, plainMove.move, plainMove.seq);
  }
  ParsedRequest parsed;
  if (isText) {
    parsed = ParseRequest(frame, settings.limits);
  } else {
    parsed.problem = "binary frame";
  }
  if (parsed.code != ResultCode::Success) {
    counters.Refused(parsed.code);
    // The reply repeats whatever operation and id the parser recovered, so the client can match
    // the refusal to its request.
    outbox.Send(session, *ServiceMessages::Reply(parsed.op, parsed.id, parsed.code));
    return Strike(connection, parsed.problem);
  }
  const bool connectRequest = std::holds_alternative<ConnectRequest>(parsed.body);
  // A resume proves the user by its token: it may come first on a new connection.
  const bool logIn = connectRequest || std::holds_alternative<ResumeRequest>(parsed.body);
  if (connection.user.empty() && !logIn) {
    counters.Refused(ResultCode::NotConnected);
    outbox.Send(session, *ServiceMessages::Reply(parsed.op, parsed.id, ResultCode::NotConnected));
    return Strike(connection, "request before connect");
  }
  if (const auto* move = std::get_if<SendMoveRequest>(&parsed.body)) {
    return HandleMove(connection, parsed.id, move->room, move->move, move->seq);
  }
  // Without a directory the search falls through to Handle, which lists only the rooms of this
  // service.
  if (const auto* search = std::get_if<GetRoomsRequest>(&parsed.body); search && directory) {
    return SearchLobby(connection, parsed.id, *search);
  }
  // Must come before Handle, which looks only in the local table and would answer RoomNotFound for
  // a room that lives on another node.
  if (const std::string* room = RoomOfAnotherNode(parsed.body))
    return Redirect(connection, parsed.op, parsed.id, *room);
  // A resume is not redirected. If the room is held here, Handle deals with it; if it is not, but
  // its id carries a node number, this node tries to take the match over.
  if (const auto* resume = std::get_if<ResumeRequest>(&parsed.body);
      resume && directory && !rooms.Find(resume->room) && RedisDirectory::NodeOf(resume->room) > 0) {
    return TakeOver(connection, parsed.id, *resume);
  }
  Answer answer = Handle(connection, parsed.body);
  if (answer.code != ResultCode::Success) counters.Refused(answer.code);
  outbox.Send(session, *ServiceMessages::Reply(parsed.op, parsed.id, answer.code, std::move(answer.fields)));
  // Handlers only queue their events. Flushing after the reply means a requester that also listens
  // to the room reads its answer before the event its request caused.
  FlushNotices();
  // The close follows the reply, so the client still gets its answer. Failed logins are counted
  // apart from strikes, and a second connect on a connection that is already logged in counts as
  // one: with maxAuthFailures at 3, the third failure closes the connection.
  if (std::holds_alternative<DisconnectRequest>(parsed.body)) {
    CloseFor(connection, CloseReason::Normal, "asked to disconnect");
  } else if (logIn && answer.code != ResultCode::Success && ++connection.authFailures >= settings.maxAuthFailures) {
    CloseFor(connection, CloseReason::Abuse, "failed to connect too often");
  }
}

// ended is set before Depart because Depart and LeaveRoom read it to tell a lost connection from a
// goodbye. The map entry is erased last, since the steps before it still use the connection.
void RoomService::Closed(SessionId session, std::string_view why) {
  auto it = connections.find(session);
  if (it == connections.end()) return;
  it->second.ended = true;
  Depart(it->second);
  FlushNotices();
  Log(Who(it->second) + " closed: " + std::string(why));
  unconnected.erase(session);
  connections.erase(it);
}

// Runs once per connection: a disconnect request calls it first and Closed calls it again later,
// when the departed flag makes it a no-op.
void RoomService::Depart(Connection& connection) {
  if (connection.departed) return;
  connection.departed = true;
  // Iterates over a copy because LeaveRoom erases the room from connection.joined.
  for (Room* room : std::vector<Room*>(connection.joined)) {
    // A player whose connection dropped mid-match may come back; one who said goodbye may not.
    const int side = room->SeatOf(connection.id);
    if (connection.ended && side >= 0 && room->Match()->State() != FairMatch::Phase::Over) {
      GoAway(connection, *room, side);
    } else {
      LeaveRoom(connection, *room);
    }
  }
  // Subscriptions are kept as ids, not pointers, so a room that has been removed in the meantime
  // simply fails the lookup.
  for (const auto& id : connection.subscribed) {
    if (Room* room = rooms.Find(id)) room->Unsubscribe(connection.id);
  }
  connection.subscribed.clear();
  // A connection that never logged in owns no rooms and holds no online name, so nothing is left
  // to undo.
  if (connection.user.empty()) return;
  // A room its owner made but nobody ever joined would otherwise stay for good.
  for (const auto& id : rooms.OwnedBy(connection.user)) {
    if (Room* room = rooms.Find(id); room && room->Users().empty()) RemoveRoom(id);
  }
  // The name is freed only while it still belongs to this connection; otherwise the entry of
  // another connection under the same name would be lost.
  if (auto name = online.find(connection.user); name != online.end() && name->second == connection.id) {
    online.erase(name);
  }
}

void RoomService::Tick() {
  // Only the few connections still to connect are looked at: walking all of ten thousand
  // would hold up every move for a millisecond or more.
  const auto deadline = Clock::now() - std::chrono::milliseconds(settings.authTimeoutMs);
  // The copy keeps the loop valid should closing a connection change the set. The at() relies on
  // each id in unconnected also being in connections, which Open and Closed maintain together.
  for (const SessionId id : std::vector<SessionId>(unconnected.begin(), unconnected.end())) {
    Connection& connection = connections.at(id);
    // With authTimeoutMs at 5000, a connection opened at second 12 is closed by the first tick
    // after second 17. The closing test skips those already on their way out, which stay in the
    // set until Closed.
    if (!connection.closing && connection.openedAt < deadline) {
      CloseFor(connection, CloseReason::AuthTimeout, "did not connect in time");
    }
  }
  TickMatches();
}

// Callers send the refusal first, so the client learns what was wrong with its last request before
// the connection closes. With maxStrikes at 10, the tenth bad request closes it.
void RoomService::Strike(Connection& connection, std::string_view problem) {
  if (++connection.strikes >= settings.maxStrikes) {
    CloseFor(connection, CloseReason::Abuse, "too many bad requests, the last " + std::string(problem));
  }
}

// Only the first call has an effect, so the first reason is the one logged and sent. The record
// stays in connections until Closed; meanwhile Receive drops its frames.
void RoomService::CloseFor(Connection& connection, CloseReason reason, std::string_view why) {
  if (connection.closing) return;
  connection.closing = true;
  Log(Who(connection) + " closing: " + std::string(why));
  outbox.Close(connection.id, reason);
}

// The subscribers are queued together with the text, so the flush never has to look up the room,
// which LeaveRoom may already have removed by then.
void RoomService::Notify(const Room& room, const SharedText& text) {
  if (!room.Subscribers().empty()) pendingNotices.emplace_back(room.Subscribers(), text);
}

// Receive calls this after its reply and Closed after Depart. A notice queued on a path that does
// not flush would wait for the next one that does.
void RoomService::FlushNotices() {
  for (const auto& [subscribers, text] : pendingNotices) {
    for (const auto session : subscribers) outbox.Send(session, *text);
  }
  pendingNotices.clear();
}

// The forfeit comes first, while the player still has its seat. The event is built after Leave, so
// its summary describes the room without the player.
void RoomService::LeaveRoom(Connection& connection, Room& room) {
  ForfeitOnLeave(connection, room);
  room.Leave(connection.id);
  Erase(connection.joined, &room);
  Erase(connection.subscribed, room.Id());
  json left = {{"roomId", room.Id()}, {"room", room.Summary()}, {"user", connection.user}};
  // The other player can tell a player who left from one whose game or network failed.
  if (connection.ended) left["lost"] = true;
  Notify(room, ServiceMessages::Event("userLeft", std::move(left)));
  // The room reference must not be used once RemoveRoom has run, hence the return before Relist.
  if (room.Users().empty()) return RemoveRoom(room.Id());
  Relist(room);
}

// The id is taken by value: LeaveRoom passes the id of the very room being removed, and Withdraw
// needs it afterwards.
void RoomService::RemoveRoom(std::string id) {
  rooms.Remove(id);
  if (directory) directory->Withdraw(id);
}

// To be called after each change that can open or close a room: creating, joining, leaving,
// starting and stopping all do so.
void RoomService::Relist(const Room& room) {
  // A room taken over from a node that is gone keeps that node's name: nobody is sent there.
  if (!directory || RedisDirectory::NodeOf(room.Id()) != settings.nodeId) return;
  // A two-seat room is published when created, published again with one user after the first join,
  // withdrawn by the second, and published once more if a player leaves before the start.
  IsOpen(room) ? directory->Publish(ListingOf(room)) : directory->Withdraw(room.Id());
}

std::vector<RoomListing> RoomService::OpenListings() const {
  std::vector<RoomListing> open;
  // The bounds take in every user count and the limit is the number of rooms, so nothing is cut
  // off before IsOpen filters out full and started rooms.
  for (const Room* room : rooms.WithUserCount(0, settings.limits.maxUsersPerRoom, rooms.Size())) {
    if (IsOpen(*room)) open.push_back(ListingOf(*room));
  }
  return open;
}

void RoomService::SearchLobby(Connection& connection, std::optional<std::uint64_t> id, const GetRoomsRequest& request) {
  // Set before the lookup begins, so that a callback running at once would clear the flag and not
  // have it set again behind it.
  connection.waitingForDirectory = true;
  const SessionId session = connection.id;
  // The callback captures the session number, not the connection, which may be gone when the
  // answer comes. The service itself is captured by pointer and must outlive a pending lookup.
  directory->FindOpenRooms(settings.maxRoomsListed, [this, session, id, request](auto found) {
    auto it = connections.find(session);
    if (it == connections.end()) return;
    Connection& searcher = it->second;
    searcher.waitingForDirectory = false;
    if (!searcher.closing) {
      // The answer is Success even when the lobby returned nothing: LobbyPage then lists this
      // node's rooms alone.
      outbox.Send(session,
                  *ServiceMessages::Reply("getRooms", id, ResultCode::Success, {{"rooms", LobbyPage(request, found)}}));
    }
    ReadHeldFrames(searcher);
  });
}

// Stops as soon as a replayed frame starts another lookup; the callback of that lookup calls this
// again for the rest, so the order of the frames is kept. For a closing connection Receive
// discards each frame and the queue just drains.
void RoomService::ReadHeldFrames(Connection& connection) {
  while (!connection.waitingForDirectory && !connection.held.empty()) {
    // The frame is moved into a local and popped before Receive runs, because Receive gets only a
    // view of the text and may itself add to the queue.
    auto [frame, isText] = std::move(connection.held.front());
    connection.held.pop_front();
    Receive(connection.id, frame, isText);
  }
}

// The result points into body and is valid only as long as the request; Redirect copies it for its
// callback.
const std::string* RoomService::RoomOfAnotherNode(const RequestBody& body) const {
  if (!directory) return nullptr;
  const std::string* room = nullptr;
  if (const auto* join = std::get_if<JoinRoomRequest>(&body)) room = &join->room;
  if (const auto* info = std::get_if<RoomInfoRequest>(&body)) room = &info->room;
  if (!room) return nullptr;
  const int node = RedisDirectory::NodeOf(*room);
  // On node 2, a room of node 5 is returned for redirection. A room of node 2, or an id that
  // yields no positive node number, gives null and is looked up locally.
  return node > 0 && node != settings.nodeId ? room : nullptr;
}

void RoomService::Redirect(Connection& connection, const std::string& op, std::optional<std::uint64_t> id,
                           const std::string& room) {
  connection.waitingForDirectory = true;
  const SessionId session = connection.id;
  // Operation, id and room are captured by value because the parsed request no longer exists when
  // the address arrives.
  directory->FindNode(RedisDirectory::NodeOf(room), [this, session, op, id, room](std::optional<std::string> address) {
    auto it = connections.find(session);
    if (it == connections.end()) return;
    Connection& asker = it->second;
    asker.waitingForDirectory = false;
    if (!asker.closing) {
      // No address means the directory knows no such node, so the client is told the room does not
      // exist.
      if (!address) {
        counters.Refused(ResultCode::RoomNotFound);
        outbox.Send(session, *ServiceMessages::Reply(op, id, ResultCode::RoomNotFound));
      } else {
        // The expiry is sent beside the ticket as well as being part of it: the other node
        // recomputes the ticket from room, user and expiry. This works only if all nodes share the
        // same ticketSecret.
        const std::int64_t expires = WallClockSeconds() + JoinTicket::LIFETIME_SECONDS;
        outbox.Send(session, *ServiceMessages::Reply(
                                 op, id, ResultCode::Redirected,
                                 {{"address", *address},
                                  {"room", room},
                                  {"expires", expires},
                                  {"ticket", JoinTicket::Make(settings.ticketSecret, room, asker.user, expires)}}));
      }
    }
    ReadHeldFrames(asker);
  });
}

// A join without a ticket passes, since tickets come only with a redirect. One that is given must
// match this room, the name this connection logged in with and the expiry; without a directory it
// never holds.
bool RoomService::TicketHolds(const Connection& connection, const JoinRoomRequest& request) const {
  return request.ticket.empty() ||
         (directory && JoinTicket::Holds(settings.ticketSecret, request.room, connection.user, request.expires,
                                         request.ticket, WallClockSeconds()));
}

json RoomService::LobbyPage(const GetRoomsRequest& request,
                            const std::optional<std::vector<RoomListing>>& found) const {
  std::vector<RoomListing> page;
  for (const Room* room : rooms.WithUserCount(request.minUsers, request.maxUsers, settings.maxRoomsListed)) {
    page.push_back(ListingOf(*room));
  }
  // This node's own rooms are read here, as they are now; the lobby may lag behind them.
  const int self = settings.nodeId;
  for (const RoomListing& room : found.value_or(std::vector<RoomListing>{})) {
    // Own rooms in the lobby's answer are skipped, or they would be listed twice. The user range
    // is applied here because the lobby was asked only for a number of rooms.
    if (RedisDirectory::NodeOf(room.id) != self && room.users >= request.minUsers && room.users <= request.maxUsers) {
      page.push_back(room);
    }
  }
  // Rooms with a free seat come first, then older before newer. With 1/2 users created at 900, 2/2
  // at 100 and 0/2 at 500, the order is 500, 900, 100.
  const auto order = [](const RoomListing& room) { return std::tuple(room.users >= room.maxUsers, room.createdMs); };
  std::stable_sort(page.begin(), page.end(),
                   [&](const RoomListing& a, const RoomListing& b) { return order(a) < order(b); });
  // Cut only after sorting, because own and lobby rooms together can exceed the limit and the full
  // rooms at the end should be the first to go.
  if (page.size() > settings.maxRoomsListed) page.resize(settings.maxRoomsListed);
  json listed = json::array();
  for (const RoomListing& room : page) {
    json summary = {{"id", room.id},
                    {"name", room.name},
                    {"owner", room.owner},
                    {"maxUsers", room.maxUsers},
                    {"turnTime", room.turnTime},
                    {"users", room.users}};
    // The field is written only when true; its absence means the room is not fair.
    if (room.fair) summary["fair"] = true;
    listed.push_back(std::move(summary));
  }
  return listed;
}

// Picks the overload for the request type at compile time. Each new type needs its own Handle:
// without one the value would convert back to a RequestBody and this function would call itself
// endlessly. Moves do not get here, as Receive gives them to HandleMove.
RoomService::Answer RoomService::Handle(Connection& connection, const RequestBody& body) {
  return std::visit(
      [&](const auto& request) -> Answer {
        if constexpr (std::is_same_v<std::decay_t<decltype(request)>, std::monostate>) {
          return {ResultCode::BadRequest};
        } else {
          return Handle(connection, request);
        }
      },
      body);
}

// Nothing is stored until every check has passed, so a refused client can try again on the same
// connection until maxAuthFailures is reached.
RoomService::Answer RoomService::Handle(Connection& connection, const ConnectRequest& request) {
  if (!connection.user.empty()) return {ResultCode::InvalidState};
  if (request.protocol < MIN_PROTOCOL_VERSION || request.protocol > PROTOCOL_VERSION) {
    Log(Who(connection) + " refused: protocol " + std::to_string(request.protocol));
    return {ResultCode::UnsupportedProtocol};
  }
  if (PlaysFair(request.protocol) && !catalog) {
    Log(Who(connection) + " refused: protocol " + std::to_string(request.protocol) + " needs the piece templates");
    return {ResultCode::UnsupportedProtocol};
  }
  std::string problem;
  const ResultCode code = authenticator.Check(request, WallClockSeconds(), problem);
  if (code != ResultCode::Success) {
    Log(Who(connection) + " refused as " + request.user + ": " + problem);
    return {code};
  }
  // Tested after the credentials, so only a client that proved its identity learns that the name
  // is in use.
  if (online.count(request.user)) {
    Log(Who(connection) + " refused as " + request.user + ": name online elsewhere");
    return {ResultCode::NameTaken};
  }
  // A non-empty user is what marks the connection as logged in for Receive, and it must be set
  // before the online entry is made from it.
  connection.user = request.user;
  connection.protocol = request.protocol;
  online.emplace(connection.user, connection.id);
  unconnected.erase(connection.id);
  Log(Who(connection) + " connected");
  return {ResultCode::Success, {{"user", request.user}}};
}

// Reached only without a directory, since SearchLobby takes over otherwise. Full and started rooms
// are listed too if their user count is in range.
RoomService::Answer RoomService::Handle(Connection&, const GetRoomsRequest& request) {
  json found = json::array();
  for (const Room* room : rooms.WithUserCount(request.minUsers, request.maxUsers, settings.maxRoomsListed)) {
    json summary = room->Summary();
    summary["users"] = room->Users().size();
    found.push_back(std::move(summary));
  }
  return {ResultCode::Success, {{"rooms", std::move(found)}}};
}

RoomService::Answer RoomService::Handle(Connection&, const RoomInfoRequest& request) {
  const Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  // Anyone logged in may ask, whether or not it has joined the room.
  return {ResultCode::Success,
          {{"room", room->Summary()},
           {"users", UserNames(*room)},
           // A fair room's properties are its players' business alone.
           {"properties", room->IsFair() ? json::object() : room->Properties()},
           {"started", room->IsStarted()},
           {"turn", room->TurnUser()}}};
}

// The creator is not joined by this and has to send a join of its own. Whether the room is fair
// follows from the creator's protocol, and a fair room must have exactly two seats.
RoomService::Answer RoomService::Handle(Connection& connection, const CreateRoomRequest& request) {
  if (request.owner != connection.user) return {ResultCode::NotPermitted};
  const bool fair = PlaysFair(connection.protocol);
  if (fair && request.maxUsers != 2) return {ResultCode::BadRequest};
  // With maxRoomsPerUser at 3, the fourth room is refused while the first three exist.
  if (rooms.CountOwnedBy(connection.user) >= settings.maxRoomsPerUser || rooms.Size() >= settings.maxRooms) {
    return {ResultCode::LimitReached};
  }
  const Room& room =
      rooms.Create(request.name, request.owner, request.maxUsers, request.turnTime, request.properties, fair);
  Relist(room);
  return {ResultCode::Success, {{"room", room.Summary()}}};
}

RoomService::Answer RoomService::Handle(Connection& connection, const JoinRoomRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  if (!TicketHolds(connection, request)) {
    Log(Who(connection) + " refused: a ticket that is not this node's for " + request.room);
    return {ResultCode::NotPermitted};
  }
  if (connection.joined.size() >= MAX_SUBSCRIPTIONS) return {ResultCode::LimitReached};
  // A fair match needs two players who both play fair; older clients keep to their rooms.
  if (room->IsFair() != PlaysFair(connection.protocol)) return {ResultCode::UnsupportedProtocol};
  if (room->IsFair() && room->Owner() != connection.user) {
    // The owner skips this check, and a room without the property needs no password. A value that
    // is not a string is compared in its JSON form, so the number 1234 matches the request text
    // "1234".
    const auto password = room->Properties().find("Password");
    if (password != room->Properties().end() &&
        (password->is_string() ? password->get<std::string>() : password->dump()) != request.password) {
      return {ResultCode::NotPermitted};
    }
  }
  // A fair room's player gets its key back into the match, should its connection drop.
  std::string token = room->IsFair() ? ConnectSignature::RandomHex(RESUME_TOKEN_HEX / 2) : std::string{};
  // The room receives only a digest of the token; the token itself goes to the client in the reply
  // and is not kept here. Rooms that are not fair pass an empty string.
  const ResultCode code =
      room->Join(connection.id, connection.user, token.empty() ? std::string{} : ConnectSignature::Digest(token),
                 connection.protocol);
  if (code != ResultCode::Success) return {code};
  // This is a raw pointer, so it must leave joined before the room is removed. LeaveRoom keeps
  // that order.
  connection.joined.push_back(room);
  Relist(*room);
  Notify(*room, ServiceMessages::Event("userJoined",
                                       {{"roomId", room->Id()}, {"room", room->Summary()}, {"user", connection.user}}));
  json fields = {{"room", room->Summary()}};
  if (!token.empty()) fields["resumeToken"] = std::move(token);
  return {ResultCode::Success, std::move(fields)};
}

RoomService::Answer RoomService::Handle(Connection& connection, const SubscribeRoomRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  // Erasing first makes a repeated subscription harmless: the id is never listed twice, and a
  // client already at the limit can still renew one it holds.
  Erase(connection.subscribed, room->Id());
  // Rooms that have since been removed would otherwise keep using up the limit.
  std::erase_if(connection.subscribed, [&](const std::string& id) { return !rooms.Find(id); });
  if (connection.subscribed.size() >= MAX_SUBSCRIPTIONS) return {ResultCode::LimitReached};
  room->Subscribe(connection.id);
  connection.subscribed.push_back(room->Id());
  return {ResultCode::Success, {{"room", room->Summary()}}};
}

RoomService::Answer RoomService::Handle(Connection& connection, const UnsubscribeRoomRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  // Both ends of the link are undone: the room's list decides who gets events, the connection's
  // list what Depart has to clean up.
  room->Unsubscribe(connection.id);
  Erase(connection.subscribed, room->Id());
  return {ResultCode::Success, {{"room", room->Summary()}}};
}

RoomService::Answer RoomService::Handle(Connection& connection, const UpdatePropertiesRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  if (!room->IsJoined(connection.id)) return {ResultCode::NotJoined};
  const ResultCode code = room->UpdateProperties(request.set, request.remove, settings.limits);
  if (code != ResultCode::Success) return {code};
  // Carries the complete properties after the change, not just the changed ones, so a receiver can
  // replace its copy.
  const SharedText changed = ServiceMessages::Event("propertiesChanged", {{"roomId", room->Id()},
                                                                          {"room", room->Summary()},
                                                                          {"sender", connection.user},
                                                                          {"properties", room->Properties()}});
  // A fair room's properties reach only its players.
  room->IsFair() ? NotifyPlayers(*room, changed) : Notify(*room, changed);
  return {ResultCode::Success};
}

RoomService::Answer RoomService::Handle(Connection& connection, const StartGameRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  // A seat still waits for a player who was away when the last match was decided.
  if (room->IsFair() && room->AnyAway()) return {ResultCode::InvalidState};
  const ResultCode code = room->Start(connection.id);
  if (code != ResultCode::Success) return {code};
  // A started room is no longer open, so this withdraws it from the lobby.
  Relist(*room);
  // A fair room does not get the gameStarted event; OpenMatch carries on from here.
  if (room->IsFair()) {
    OpenMatch(connection, *room);
    return {ResultCode::Success};
  }
  Notify(*room, ServiceMessages::Event("gameStarted", {{"roomId", room->Id()},
                                                       {"sender", connection.user},
                                                       {"nextTurn", room->TurnUser()},
                                                       {"turnTime", room->TurnTime()}}));
  return {ResultCode::Success};
}

RoomService::Answer RoomService::Handle(Connection& connection, const StopGameRequest& request) {
  // A client of an earlier version sees the service it asked for, which had no such request.
  if (!CanStopGames(connection.protocol)) return {ResultCode::UnknownRequest};
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  if (room->IsFair()) {
    // In a fair match a player can only give up its own match, never end the opponent's.
    if (!room->IsJoined(connection.id)) return {ResultCode::NotJoined};
    FairMatch* match = room->Match();
    const int side = room->SeatOf(connection.id);
    if (!match || match->State() == FairMatch::Phase::Ending) return {ResultCode::InvalidState};
    const Referee::Trigger resign{FairEnd::Resigned, side};
    // While the match is still in Committing, the verdict is given at once. Later phases go
    // through BeginEnd, first on the match and then for the room. Note the sides: the trigger
    // names the player who resigned, the verdict names the opponent.
    if (match->State() == FairMatch::Phase::Committing) {
      AnnounceVerdict(*room, match->Finish({FairEnd::Resigned, Opponent(side), std::nullopt, ""}));
    } else {
      match->BeginEnd(resign, Clock::now());
      BeginEnd(*room, resign);
    }
    return {ResultCode::Success};
  }
  const ResultCode code = room->Stop(connection.id);
  if (code != ResultCode::Success) return {code};
  // A stopped room with a free seat counts as open again and returns to the lobby.
  Relist(*room);
  Notify(*room, ServiceMessages::Event("gameStopped", {{"roomId", room->Id()}, {"sender", connection.user}}));
  return {ResultCode::Success};
}

// Searching the connection's few joined rooms finds the room and proves membership in one step.
// The room table is consulted only to tell NotJoined from RoomNotFound.
void RoomService::HandleMove(Connection& connection, std::optional<std::uint64_t> id, std::string_view roomId,
                             std::string_view move, std::optional<std::uint64_t> seq) {
  Room* room = nullptr;
  for (Room* joined : connection.joined) {
    if (joined->Id() == roomId) room = joined;
  }
  ResultCode code = ResultCode::Success;
  if (room && room->IsFair()) return HandleFairMove(connection, id, *room, move, seq);
  if (!room) {
    code = rooms.Find(std::string(roomId)) ? ResultCode::NotJoined : ResultCode::RoomNotFound;
  } else {
    // Move also fills in nextUser, which the event below reports.
    code = room->Move(connection.id, nextUser);
  }
  // A quiet client hears nothing about its own accepted move, neither reply nor event. Other
  // clients get the reply and, if they subscribe to the room, the event as well.
  const bool quiet = MovesAnsweredOnlyWhenRefused(connection.protocol);
  if (code != ResultCode::Success || !quiet) {
    ServiceMessages::WriteReply(replyText, "sendMove", id, code);
    outbox.Send(connection.id, replyText);
  }
  if (code != ResultCode::Success) return counters.Refused(code);
  ++counters.movesRelayed;
  // The text is written once for all subscribers into a buffer kept between calls. It goes out
  // directly, not through the queued notices, and the mover's reply has already been sent.
  ServiceMessages::WriteMoveCompleted(moveText, room->Id(), connection.user, move, nextUser);
  for (const SessionId subscriber : room->Subscribers()) {
    if (!quiet || subscriber != connection.id) outbox.Send(subscriber, moveText);
  }
}

RoomService::Answer RoomService::Handle(Connection& connection, const LeaveRoomRequest& request) {
  Room* room = rooms.Find(request.room);
  if (!room) return {ResultCode::RoomNotFound};
  if (!room->IsJoined(connection.id)) return {ResultCode::NotJoined};
  // This may remove the room, so room must not be used afterwards.
  LeaveRoom(connection, *room);
  return {ResultCode::Success};
}

// ended is still false here, so a running match is left for good and not held for a return.
RoomService::Answer RoomService::Handle(Connection& connection, const DisconnectRequest&) {
  // The user is gone from its rooms and its name is free before the reply leaves, not only
  // once the connection has closed.
  Depart(connection);
  return {ResultCode::Success};
}

}  // namespace horde::rooms
