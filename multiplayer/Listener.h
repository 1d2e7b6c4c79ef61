#pragma once
// The one receiver of the room service's answers and notifications. It turns the outcomes the
// game acts on into thirteen events, writes the others to the diagnostic log, hands a fair
// match's events and its coming back to the online manager, and handles two
// notifications itself: a user who leaves a running match goes to the online manager, which
// ends the match once the moves before the leave have played out, and a change of the room's properties replaces the
// online manager's property map.
//
// The events are reached through the class, not an instance, but each engine keeps its own
// subscriber lists, so two games in one process never hear each other's service.

#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/ServiceEvent.h"
#include "platform/core/Ref.h"
#include "platform/services/RoomLink.h"

namespace horde {

class MultiPlayerManager;

class Listener {
 public:
  using ConnectHandler = ServiceHandler<bool>;
  using DisconnectHandler = ServiceHandler<bool>;
  using CreateRoomHandler = ServiceHandler<bool, const std::string&>;
  /// eventObj is null on failure.
  using RoomsInRangeHandler = ServiceHandler<bool, const RoomEvent*>;
  using GetLiveRoomInfoHandler = ServiceHandler<const RoomEvent&>;
  using JoinRoomHandler = ServiceHandler<bool, const std::string&>;
  using UserJoinRoomHandler = ServiceHandler<const RoomSummary&, const std::string&>;
  using StartGameAckHandler = ServiceHandler<>;
  using StopGameAckHandler = ServiceHandler<>;
  using GameStoppedHandler = ServiceHandler<const std::string&, const std::string&>;
  using SendMoveAckHandler = ServiceHandler<>;
  using MoveCompletedHandler = ServiceHandler<const RoomEvent&>;

  /// The connection request has finished (_IsSuccess). Also raised with false when the
  /// connection ends without a disconnect request.
  static ServiceEvent<bool>& OnConnect();
  /// The disconnection has finished, or (false) the connection was lost.
  static ServiceEvent<bool>& OnDisconnect();
  /// Room creation finished: success and the new room's id (empty on failure).
  static ServiceEvent<bool, const std::string&>& OnCreateRoom();
  /// The room search finished: success and the matched rooms (null on failure).
  static ServiceEvent<bool, const RoomEvent*>& OnRoomsInRange();
  /// Live information on one room, with its own result code.
  static ServiceEvent<const RoomEvent&>& OnGetLiveRoomInfo();
  /// Joining a room finished: success and the room's id (empty on failure).
  static ServiceEvent<bool, const std::string&>& OnJoinRoom();
  /// A user joined a subscribed room: the room data and the user name.
  static ServiceEvent<const RoomSummary&, const std::string&>& OnUserJoinRoom();
  static ServiceEvent<>& OnStartGameAck();
  /// The game started: _Sender asked for it in _RoomId, _NextTurn moves first.
  static ServiceEvent<>& OnStopGameAck();
  /// The game stopped: _Sender, _RoomId.
  static ServiceEvent<const std::string&, const std::string&>& OnGameStopped();
  static ServiceEvent<>& OnSendMoveAck();
  /// A move was made in the room: sender, move text (may be absent) and next mover. The
  /// sender's own moves come back too.
  static ServiceEvent<const RoomEvent&>& OnMoveCompleted();

  /// `owner` is the manager whose property map and user name this listener serves.
  explicit Listener(MultiPlayerManager& owner);

  /// Hands one answer or notification of the service to its callback below.
  void Deliver(const RoomEvent& event);

  // --- the callbacks, one per outcome the service reports ------------------------------
  // connection
  void OnConnectDone(std::uint8_t result);
  void OnDisconnectDone(std::uint8_t result);
  void OnConnectionLost();
  // zone: room creation and searches
  void OnCreateRoomDone(std::uint8_t result, const RoomSummary& room);
  void OnGetMatchedRoomsDone(const RoomEvent& event);
  // room requests
  void OnGetLiveRoomInfoDone(const RoomEvent& event);
  void OnJoinRoomDone(std::uint8_t result, const RoomSummary& room);
  void OnSubscribeRoomDone(std::uint8_t result);
  void OnUnSubscribeRoomDone(std::uint8_t result);
  void OnLeaveRoomDone(std::uint8_t result);
  void OnUpdatePropertyDone(std::uint8_t result);
  // notifications
  void OnUserJoinedRoom(const RoomSummary& room, const std::string& user);
  void OnUserLeftRoom(const RoomEvent& left);
  void OnUserChangeRoomProperty(const RoomSummary& room, const std::string& sender, const nlohmann::json& properties);
  void OnGameStoppedReceived(const std::string& sender, const std::string& roomId);
  void OnMoveCompletedReceived(const RoomEvent& move);
  // turn-based room requests
  void OnStartGameDone(std::uint8_t result);
  void OnStopGameDone(std::uint8_t result);
  void OnSendMoveDone(std::uint8_t result);

 private:
  Ref<MultiPlayerManager> owner;
};

}  // namespace horde
