#pragma once
// A room link for tests: it records every request as a line ("sendMove 3 {...}") and answers
// nothing by itself; the test plays the service by queueing the events the game then polls.
//
//   RecordingRoomLink::Install();            // every RoomLinks::Open makes one
//   ... game opens a link ...
//   RecordingRoomLink* link = RecordingRoomLink::Last();
//   link->Push(event);                        // delivered at the game's next frame

#include <memory>
#include <string>
#include <vector>

#include "platform/services/RoomLink.h"

namespace horde {

class RecordingRoomLink : public RoomLink {
 public:
  struct Request {
    std::uint64_t id = 0;
    std::string op;
    std::string room;                                ///< the room id, or the user name of a connect
    nlohmann::json body = nlohmann::json::object();  ///< properties, the move text as "move"
  };

  std::vector<Request> requests;

  /// Makes RoomLinks::Open hand out recording links; Last() is the newest one.
  static void Install() {
    RoomLinks::SetOpener([](const RoomLinkTarget& target) -> std::unique_ptr<RoomLink> {
      auto link = std::make_unique<RecordingRoomLink>();
      link->target = target;
      LastSlot() = link.get();
      return link;
    });
  }
  static void Uninstall() {
    RoomLinks::SetOpener(nullptr);
    LastSlot() = nullptr;
  }
  /// The newest link handed out; null once it has been destroyed.
  static RecordingRoomLink* Last() { return LastSlot(); }
  ~RecordingRoomLink() override {
    if (LastSlot() == this) LastSlot() = nullptr;
  }

  RoomLinkTarget target;

  /// Queues an event for the game's next Poll.
  void Push(RoomEvent event) { events.push_back(std::move(event)); }
  /// Queues the reply to the last request of `op` with `code`.
  RoomEvent& Answer(const std::string& op, std::uint8_t code = RoomEvent::SUCCESS) {
    RoomEvent reply;
    reply.op = op;
    reply.code = code;
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->op == op) {
        reply.requestId = it->id;
        break;
      }
    events.push_back(reply);
    return events.back();
  }
  /// The requests of `op`, oldest first.
  std::vector<Request> Of(const std::string& op) const {
    std::vector<Request> found;
    for (const auto& request : requests)
      if (request.op == op) found.push_back(request);
    return found;
  }

  std::uint64_t Connect(const std::string& user) override { return Record("connect", user); }
  std::uint64_t GetRoomsInRange(int minUsers, int maxUsers) override {
    return Record("getRooms", "", {{"minUsers", minUsers}, {"maxUsers", maxUsers}});
  }
  std::uint64_t GetLiveRoomInfo(const std::string& roomId) override { return Record("getRoomInfo", roomId); }
  std::uint64_t CreateTurnRoom(const std::string& name, const std::string& owner, int maxUsers,
                               const nlohmann::json& properties, int turnTime) override {
    return Record("createRoom", name,
                  {{"owner", owner}, {"maxUsers", maxUsers}, {"properties", properties}, {"turnTime", turnTime}});
  }
  std::uint64_t JoinRoom(const std::string& roomId) override { return Record("joinRoom", roomId); }
  std::uint64_t SubscribeRoom(const std::string& roomId) override { return Record("subscribeRoom", roomId); }
  std::uint64_t UpdateRoomProperties(const std::string& roomId, const nlohmann::json& set) override {
    return Record("updateProperties", roomId, {{"set", set}});
  }
  std::uint64_t StartGame(const std::string& roomId) override { return Record("startGame", roomId); }
  std::uint64_t StopGame(const std::string& roomId) override { return Record("stopGame", roomId); }
  std::uint64_t SendMove(const std::string& roomId, const std::string& move) override {
    return Record("sendMove", roomId, {{"move", move}});
  }
  std::uint64_t JoinRoom(const std::string& roomId, const std::string& password) override {
    return Record("joinRoom", roomId, {{"password", password}});
  }
  std::uint64_t CommitArmy(const std::string& roomId, const std::string& matchId, int side,
                           const std::vector<FairPiece>& army) override {
    nlohmann::json pieces = nlohmann::json::array();
    for (const FairPiece& piece : army) pieces.push_back({piece.row, piece.column, piece.kind, piece.rank});
    return Record("commitArmy", roomId, {{"matchId", matchId}, {"side", side}, {"army", pieces}});
  }
  std::uint64_t OpenPiece(const std::string& roomId, int fight, int piece) override {
    return Record("openPiece", roomId, {{"fight", fight}, {"piece", piece}});
  }
  std::uint64_t OpenArmy(const std::string& roomId) override { return Record("openArmy", roomId); }
  std::uint64_t CannotMove(const std::string& roomId) override { return Record("cannotMove", roomId); }
  std::uint64_t LeaveRoom(const std::string& roomId) override { return Record("leaveRoom", roomId); }
  /// What KeptMatch answers (tests set it).
  std::optional<KeptSeat> kept;
  std::optional<KeptSeat> KeptMatch(long long) override { return kept; }
  std::uint64_t ResumeKept(const KeptSeat& seat) override {
    return Record("resume", seat.roomId, {{"user", seat.user}, {"matchId", seat.matchId}});
  }
  std::uint64_t Disconnect() override { return Record("disconnect", ""); }
  std::vector<RoomEvent> Poll() override { return std::exchange(events, {}); }

 private:
  std::uint64_t Record(const std::string& op, const std::string& room, nlohmann::json body = nlohmann::json::object()) {
    requests.push_back({nextId, op, room, std::move(body)});
    return nextId++;
  }
  static RecordingRoomLink*& LastSlot() {
    static RecordingRoomLink* last = nullptr;
    return last;
  }
  std::uint64_t nextId = 1;
  std::vector<RoomEvent> events;
};

}  // namespace horde
