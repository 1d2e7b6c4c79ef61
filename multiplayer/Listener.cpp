/*
 * Routes the room service's messages to the code that handles them. Deliver first lets the manager
 * note a failure, then picks a callback by the event's kind or, for a plain reply, by the name of
 * the request it answers. The callbacks raise an event for subscribers, write to the log or call
 * the manager. The subscriber lists belong to the current engine and not to a Listener, while the
 * manager is looked up through a Ref and tested before use.
 */
#include "multiplayer/Listener.h"

#include "multiplayer/MultiPlayerManager.h"
#include "platform/Runtime.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

// Kept as one object in the engine's slots. The static accessors below look it up at the call, so
// a handler hears an event only when it subscribed under the engine that is current when the event
// is raised.
struct ListenerEvents {
  ServiceEvent<bool> onConnect;
  ServiceEvent<bool> onDisconnect;
  ServiceEvent<bool, const std::string&> onCreateRoom;
  ServiceEvent<bool, const RoomEvent*> onRoomsInRange;
  ServiceEvent<const RoomEvent&> onGetLiveRoomInfo;
  ServiceEvent<bool, const std::string&> onJoinRoom;
  ServiceEvent<const RoomSummary&, const std::string&> onUserJoinRoom;
  ServiceEvent<> onStartGameAck;
  ServiceEvent<> onStopGameAck;
  ServiceEvent<const std::string&, const std::string&> onGameStopped;
  ServiceEvent<> onSendMoveAck;
  ServiceEvent<const RoomEvent&> onMoveCompleted;
};

// The subscriber lists of the engine the game runs in.
ListenerEvents& Events() { return Engine::CurrentSlots().Get<ListenerEvents>(); }

std::string Code(std::uint8_t result) { return std::to_string(static_cast<unsigned>(result)); }

}  // namespace

ServiceEvent<bool>& Listener::OnConnect() { return Events().onConnect; }
ServiceEvent<bool>& Listener::OnDisconnect() { return Events().onDisconnect; }
ServiceEvent<bool, const std::string&>& Listener::OnCreateRoom() { return Events().onCreateRoom; }
ServiceEvent<bool, const RoomEvent*>& Listener::OnRoomsInRange() { return Events().onRoomsInRange; }
ServiceEvent<const RoomEvent&>& Listener::OnGetLiveRoomInfo() { return Events().onGetLiveRoomInfo; }
ServiceEvent<bool, const std::string&>& Listener::OnJoinRoom() { return Events().onJoinRoom; }
ServiceEvent<const RoomSummary&, const std::string&>& Listener::OnUserJoinRoom() { return Events().onUserJoinRoom; }
ServiceEvent<>& Listener::OnStartGameAck() { return Events().onStartGameAck; }
ServiceEvent<>& Listener::OnStopGameAck() { return Events().onStopGameAck; }
ServiceEvent<const std::string&, const std::string&>& Listener::OnGameStopped() { return Events().onGameStopped; }
ServiceEvent<>& Listener::OnSendMoveAck() { return Events().onSendMoveAck; }
ServiceEvent<const RoomEvent&>& Listener::OnMoveCompleted() { return Events().onMoveCompleted; }

Listener::Listener(MultiPlayerManager& owner) : owner(&owner) {}

void Listener::Deliver(const RoomEvent& event) {
  // The events carry only whether a request succeeded; the manager keeps why one failed (or
  // why the connection ended) for the handler that follows.
  if (!event.IsSuccess() || event.kind == RoomEventKind::ConnectionLost)
    if (MultiPlayerManager* manager = owner.Get()) manager->NoteFailure(event);
  // Every kind but Reply returns from inside the switch; a reply breaks out to the comparison of
  // request names below.
  switch (event.kind) {
    case RoomEventKind::UserJoined:
      return OnUserJoinedRoom(event.room, event.user);
    case RoomEventKind::UserLeft:
      return OnUserLeftRoom(event);
    case RoomEventKind::PropertiesChanged:
      return OnUserChangeRoomProperty(event.room, event.sender, event.properties);
    case RoomEventKind::GameStopped:
      return OnGameStoppedReceived(event.sender, event.roomId);
    case RoomEventKind::MoveCompleted:
      return OnMoveCompletedReceived(event);
    case RoomEventKind::ConnectionLost:
      return OnConnectionLost();
    case RoomEventKind::MatchOpened:
    case RoomEventKind::GameStarted:
    case RoomEventKind::FightOpened:
    case RoomEventKind::MatchEnding:
    case RoomEventKind::MatchEnded:
      // These kinds have no subscriber list: without a manager they are dropped.
      if (MultiPlayerManager* manager = owner.Get()) manager->OnFairMatchEvent(event);
      return;
    case RoomEventKind::Reconnecting:
    case RoomEventKind::PlayerAway:
    case RoomEventKind::PlayerBack:
    case RoomEventKind::MatchClock:
    case RoomEventKind::Reconnected:
      if (MultiPlayerManager* manager = owner.Get()) manager->OnComebackEvent(event);
      return;
    case RoomEventKind::Reply:
      break;
  }
  const std::string& op = event.op;
  if (op == "connect") return OnConnectDone(event.code);
  if (op == "disconnect") return OnDisconnectDone(event.code);
  if (op == "createRoom") return OnCreateRoomDone(event.code, event.room);
  if (op == "getRooms") return OnGetMatchedRoomsDone(event);
  if (op == "getRoomInfo") return OnGetLiveRoomInfoDone(event);
  if (op == "joinRoom") return OnJoinRoomDone(event.code, event.room);
  if (op == "subscribeRoom") return OnSubscribeRoomDone(event.code);
  if (op == "unsubscribeRoom") return OnUnSubscribeRoomDone(event.code);
  if (op == "leaveRoom") return OnLeaveRoomDone(event.code);
  if (op == "updateProperties") return OnUpdatePropertyDone(event.code);
  if (op == "startGame") return OnStartGameDone(event.code);
  if (op == "stopGame") return OnStopGameDone(event.code);
  if (op == "sendMove") return OnSendMoveDone(event.code);
  // A request refused unread (for its rate, or not readable) is answered as "error", without
  // saying which request it was: whatever it was is lost.
  Log::Write("Room service answer \"" + op + "\": " + Code(event.code));
  // An unknown name other than "error" ends with the log line above.
  if (op == "error")
    if (MultiPlayerManager* manager = owner.Get()) manager->OnRequestLost(event.code);
}

void Listener::OnConnectDone(std::uint8_t result) { OnConnect().Raise(result == RoomEvent::SUCCESS); }

void Listener::OnDisconnectDone(std::uint8_t result) { OnDisconnect().Raise(result == RoomEvent::SUCCESS); }

// Shares its event with a requested disconnect, whose failure also raises false, so the flag alone
// does not tell the two apart. Deliver has already given the manager the reason when handlers run.
void Listener::OnConnectionLost() {
  Log::Write("onConnectionLost");
  OnDisconnect().Raise(false);
}

void Listener::OnCreateRoomDone(std::uint8_t result, const RoomSummary& room) {
  const bool success = result == RoomEvent::SUCCESS;
  // The id is a temporary that lives until Raise returns, so a handler that needs it later has to
  // copy it.
  OnCreateRoom().Raise(success, success ? room.id : std::string());
}

void Listener::OnGetMatchedRoomsDone(const RoomEvent& event) {
  const bool success = event.IsSuccess();
  // The pointer leads to the event Deliver was given, not to a copy; a handler should take what it
  // needs during the call.
  OnRoomsInRange().Raise(success, success ? &event : nullptr);
}

// Raised for a failed request as well, with no separate success flag: the handler has to check the
// event's own code before it reads the room.
void Listener::OnGetLiveRoomInfoDone(const RoomEvent& event) { OnGetLiveRoomInfo().Raise(event); }

void Listener::OnJoinRoomDone(std::uint8_t result, const RoomSummary& room) {
  Log::Write("onJoinRoomDone : " + Code(result));
  const bool success = result == RoomEvent::SUCCESS;
  // A failed join passes an empty id, even if the reply names a room.
  OnJoinRoom().Raise(success, success ? room.id : std::string());
}

// This outcome and the next two reach only the log: no event is raised, so game code cannot wait
// for them here. A failure has still been noted with the manager by Deliver.
void Listener::OnSubscribeRoomDone(std::uint8_t result) { Log::Write("onSubscribeRoomDone : " + Code(result)); }

void Listener::OnUnSubscribeRoomDone(std::uint8_t result) { Log::Write("onUnSubscribeRoomDone : " + Code(result)); }

void Listener::OnLeaveRoomDone(std::uint8_t result) { Log::Write("onLeaveRoomDone : " + Code(result)); }

// Success changes nothing in the manager here; its properties are handed over by
// OnUserChangeRoomProperty, when the service reports the change.
void Listener::OnUpdatePropertyDone(std::uint8_t result) {
  if (result == RoomEvent::SUCCESS)
    Log::Write("UpdateProperty event received with success status");
  else
    Log::Write("Update Propert event received with fail status. Status is :" + Code(result));
}

void Listener::OnUserJoinedRoom(const RoomSummary& room, const std::string& user) {
  OnUserJoinRoom().Raise(room, user);
}

// Passes on only another user's leave from a room that is not the match room. The manager is
// needed for both tests, so without one the leave is just logged.
void Listener::OnUserLeftRoom(const RoomEvent& left) {
  Log::Write("onUserLeftRoom : " + left.user);
  MultiPlayerManager* manager = owner.Get();
  if (!manager) return;
  // This side's own leave is told apart by user name alone.
  if (left.user == manager->Username()) return;
  // In a match the service ends it for the leaver, once its moves before the leave are in.
  if (manager->IsInMatchRoom(left.room.id)) return;
  manager->OnUserLeftBeforeMatch(left.room.id, left.user);
}

void Listener::OnUserChangeRoomProperty(const RoomSummary&, const std::string& sender,
                                        const nlohmann::json& properties) {
  Log::Write("onUserChangeRoomProperty : " + sender);
  // Neither the room nor the sender is compared with anything: the properties go to the manager
  // whoever changed them, and the sender's name serves the log only.
  if (MultiPlayerManager* manager = owner.Get()) manager->Data(properties);
}

void Listener::OnGameStoppedReceived(const std::string& sender, const std::string& roomId) {
  OnGameStopped().Raise(sender, roomId);
}

void Listener::OnMoveCompletedReceived(const RoomEvent& move) { OnMoveCompleted().Raise(move); }

// The result is dropped, here and for the stop below: the event says that the request was
// answered, not that it was granted. A refusal is known only from what Deliver noted with the
// manager.
void Listener::OnStartGameDone(std::uint8_t) { OnStartGameAck().Raise(); }

void Listener::OnStopGameDone(std::uint8_t) { OnStopGameAck().Raise(); }

void Listener::OnSendMoveDone(std::uint8_t result) {
  // Raised for a refused move too, and before the manager hears of the refusal, so subscribers run
  // first and cannot learn the result from this event. The manager is looked up only after they
  // have run.
  OnSendMoveAck().Raise();
  if (result != RoomEvent::SUCCESS)
    if (MultiPlayerManager* manager = owner.Get()) manager->OnMoveRefused(result);
}

}  // namespace horde
