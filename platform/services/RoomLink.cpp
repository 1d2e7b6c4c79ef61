#include "platform/services/RoomLink.h"

#include <random>
#include <utility>

#include "platform/services/Settings.h"

namespace horde {

namespace {

// A program without networking (or a test that installs nothing): every request fails at once,
// as it would with no service to reach.
class UnreachableRoomLink : public RoomLink {
 public:
  std::uint64_t Connect(const std::string&) override { return Fail("connect"); }
  std::uint64_t GetRoomsInRange(int, int) override { return Fail("getRooms"); }
  std::uint64_t GetLiveRoomInfo(const std::string&) override { return Fail("getRoomInfo"); }
  std::uint64_t CreateTurnRoom(const std::string&, const std::string&, int, const nlohmann::json&, int) override {
    return Fail("createRoom");
  }
  std::uint64_t JoinRoom(const std::string&) override { return Fail("joinRoom"); }
  std::uint64_t SubscribeRoom(const std::string&) override { return Fail("subscribeRoom"); }
  std::uint64_t UpdateRoomProperties(const std::string&, const nlohmann::json&) override {
    return Fail("updateProperties");
  }
  std::uint64_t StartGame(const std::string&) override { return Fail("startGame"); }
  std::uint64_t StopGame(const std::string&) override { return Fail("stopGame"); }
  std::uint64_t SendMove(const std::string&, const std::string&) override { return Fail("sendMove"); }
  std::uint64_t JoinRoom(const std::string&, const std::string&) override { return Fail("joinRoom"); }
  std::uint64_t CommitArmy(const std::string&, const std::string&, int, const std::vector<FairPiece>&) override {
    return Fail("commitArmy");
  }
  std::uint64_t OpenPiece(const std::string&, int, int) override { return Fail("openPiece"); }
  std::uint64_t OpenArmy(const std::string&) override { return Fail("openArmy"); }
  std::uint64_t CannotMove(const std::string&) override { return Fail("cannotMove"); }
  std::uint64_t LeaveRoom(const std::string&) override { return Fail("leaveRoom"); }
  std::uint64_t Disconnect() override {
    RoomEvent reply;
    reply.op = "disconnect";
    reply.requestId = nextId;
    events.push_back(reply);
    return nextId++;
  }
  std::vector<RoomEvent> Poll() override { return std::exchange(events, {}); }

 private:
  // The reply is queued under the id that is returned: the first request returns 1, its event
  // carries 1, and nextId becomes 2.
  std::uint64_t Fail(const char* op) {
    RoomEvent reply;
    reply.op = op;
    reply.requestId = nextId;
    reply.code = RoomEvent::CONNECTION_FAILED;
    events.push_back(reply);
    return nextId++;
  }
  std::uint64_t nextId = 1;
  std::vector<RoomEvent> events;
};

RoomLinks::Opener& OpenerSlot() {
  static RoomLinks::Opener opener;
  return opener;
}

}  // namespace

std::unique_ptr<RoomLink> RoomLinks::Open(const RoomLinkTarget& target) {
  // A null link from the opener falls through to the fallback, so the caller gets an object either
  // way.
  if (auto& opener = OpenerSlot())
    if (auto link = opener(target)) return link;
  return std::make_unique<UnreachableRoomLink>();
}

void RoomLinks::SetOpener(Opener opener) { OpenerSlot() = std::move(opener); }

bool RoomLinks::HasOpener() { return static_cast<bool>(OpenerSlot()); }

RoomLinkTarget RoomLinks::FromSettings() {
  const Settings& settings = Settings::Shared();
  RoomLinkTarget target;
  target.embedded = settings.IsEmbeddedServer();
  target.host = "127.0.0.1";
  target.port = settings.Port();
  // Several nodes of one cluster: each game takes one of them, so the players spread over
  // the nodes (the lobby is shared). Not the game's own generator: that one is the match's.
  if (const auto servers = settings.Servers(); !servers.empty()) {
    std::random_device device;
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, servers.size() - 1)(device);
    target.host = servers[pick].host;
    target.port = servers[pick].port;
    // Every player goes round the others in the same order, so two players of a match whose
    // node is gone meet again on the same node.
    for (std::size_t i = 1; i < servers.size(); ++i) {
      const auto& other = servers[(pick + i) % servers.size()];
      target.otherNodes.push_back(other.host + ":" + std::to_string(other.port));
    }
  }
  target.appKey = settings.ApiKey();
  target.secretKey = settings.SecretKey();
  return target;
}

}  // namespace horde
