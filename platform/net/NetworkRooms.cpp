#include "platform/net/NetworkRooms.h"

#include <optional>
#include <utility>

#include "platform/net/EmbeddedRoomService.h"
#include "platform/net/FairArmyKeeper.h"
#include "platform/net/FairOpeningCheck.h"
#include "platform/net/FairVerdictCheck.h"
#include "platform/services/Log.h"
#include "platform/services/RoomLink.h"
#include "platform/services/Settings.h"
#include "rooms/client/RoomClient.h"
#include "rooms/protocol/PieceTable.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/protocol/ServicePort.h"

namespace horde {

namespace {

constexpr const char* NO_FAIR_ROOMS_TEXT =
    "the room service has no fair rooms (protocol 4), and this game plays only fair matches, where no "
    "opponent's game sees an army";

static_assert(Settings::DEFAULT_PORT == rooms::DEFAULT_SERVICE_PORT, "one default port for the game and the service");

RoomSummary SummaryOf(const rooms::RoomData& room) {
  return {room.id, room.name, room.owner, room.maxUsers, room.turnTime, room.users, room.fair};
}

RoomEventKind KindOf(rooms::ClientEventKind kind) {
  switch (kind) {
    case rooms::ClientEventKind::Reply:
      return RoomEventKind::Reply;
    case rooms::ClientEventKind::UserJoined:
      return RoomEventKind::UserJoined;
    case rooms::ClientEventKind::UserLeft:
      return RoomEventKind::UserLeft;
    case rooms::ClientEventKind::PropertiesChanged:
      return RoomEventKind::PropertiesChanged;
    case rooms::ClientEventKind::GameStarted:
      return RoomEventKind::GameStarted;
    case rooms::ClientEventKind::GameStopped:
      return RoomEventKind::GameStopped;
    case rooms::ClientEventKind::MoveCompleted:
      return RoomEventKind::MoveCompleted;
    case rooms::ClientEventKind::ConnectionLost:
      return RoomEventKind::ConnectionLost;
    case rooms::ClientEventKind::MatchOpened:
      return RoomEventKind::MatchOpened;
    case rooms::ClientEventKind::FightOpened:
      return RoomEventKind::FightOpened;
    case rooms::ClientEventKind::MatchEnding:
      return RoomEventKind::MatchEnding;
    case rooms::ClientEventKind::MatchEnded:
      return RoomEventKind::MatchEnded;
    case rooms::ClientEventKind::PlayerAway:
      return RoomEventKind::PlayerAway;
    case rooms::ClientEventKind::PlayerBack:
      return RoomEventKind::PlayerBack;
    case rooms::ClientEventKind::MatchClock:
      return RoomEventKind::MatchClock;
    case rooms::ClientEventKind::Reconnecting:
      return RoomEventKind::Reconnecting;
    case rooms::ClientEventKind::Reconnected:
      return RoomEventKind::Reconnected;
  }
  return RoomEventKind::ConnectionLost;
}

// What a refusal of the service means, in the player's words; the window puts what was
// refused before it ("The room search failed: too many requests.").
std::string RefusalText(rooms::ResultCode code) {
  switch (code) {
    case rooms::ResultCode::AuthFailed:
      return "unknown application key or bad signature (the settings' apiKey and secretKey are not the "
             "service's)";
    case rooms::ResultCode::StaleTimestamp:
      return "this machine's clock is too far off the service's";
    case rooms::ResultCode::NameTaken:
      return "the user name is online on another connection";
    case rooms::ResultCode::UnsupportedProtocol:
      return "the service speaks no protocol version of this game";
    case rooms::ResultCode::RateLimited:
      return "too many requests";
    case rooms::ResultCode::LimitReached:
      return "one of the service's limits is reached";
    default:
      return "the service answered \"" + std::string(rooms::ResultName(code)) + "\"";
  }
}

RoomEvent EventOf(const rooms::ClientEvent& event) {
  RoomEvent out;
  out.kind = KindOf(event.kind);
  out.op = event.op;
  out.requestId = event.requestId;
  out.code = static_cast<std::uint8_t>(event.code);
  out.roomId = event.roomId;
  out.room = SummaryOf(event.room);
  for (const auto& room : event.rooms) out.rooms.push_back(SummaryOf(room));
  out.users = event.users;
  out.properties = event.properties;
  out.user = event.user;
  out.sender = event.sender;
  out.nextTurn = event.nextTurn;
  out.move = event.move;
  out.reason = event.reason;
  out.lost = event.lost;
  out.serviceStopped = event.serviceStopped;
  out.secondsLeft = event.secondsLeft;
  out.fields = event.fields;
  if (out.reason.empty() && !event.IsSuccess() && event.code != rooms::ResultCode::ConnectionFailed)
    out.reason = RefusalText(event.code);
  return out;
}

// The room client behind the game's RoomLink. Nothing touches the network (nor starts the
// embedded service) before the first connect, so a game that never plays online binds no port.
class NetworkRoomLink : public RoomLink {
 public:
  explicit NetworkRoomLink(RoomLinkTarget target) : target(std::move(target)) {}

  std::uint64_t Connect(const std::string& user) override {
    seat.user = user;
    if (!client) Open();
    // A port that the embedded service could not serve has nothing of ours behind it.
    if (!embeddedProblem.empty()) return Fail("connect", RoomEvent::CONNECTION_FAILED, embeddedProblem);
    return client->Connect(user);
  }
  std::uint64_t GetRoomsInRange(int minUsers, int maxUsers) override {
    return client ? client->GetRoomsInRange(minUsers, maxUsers) : Fail("getRooms");
  }
  std::uint64_t GetLiveRoomInfo(const std::string& roomId) override {
    return client ? client->GetLiveRoomInfo(roomId) : Fail("getRoomInfo");
  }
  std::uint64_t CreateTurnRoom(const std::string& name, const std::string& owner, int maxUsers,
                               const nlohmann::json& properties, int turnTime) override {
    return client ? client->CreateTurnRoom(name, owner, maxUsers, properties, turnTime) : Fail("createRoom");
  }
  std::uint64_t JoinRoom(const std::string& roomId) override {
    return client ? client->JoinRoom(roomId) : Fail("joinRoom");
  }
  std::uint64_t SubscribeRoom(const std::string& roomId) override {
    return client ? client->SubscribeRoom(roomId) : Fail("subscribeRoom");
  }
  std::uint64_t UpdateRoomProperties(const std::string& roomId, const nlohmann::json& set) override {
    return client ? client->UpdateRoomProperties(roomId, set) : Fail("updateProperties");
  }
  std::uint64_t StartGame(const std::string& roomId) override {
    return client ? client->StartGame(roomId) : Fail("startGame");
  }
  std::uint64_t StopGame(const std::string& roomId) override {
    // A service of an earlier protocol has no way to stop a game.
    if (client && rooms::CanStopGames(client->Protocol())) return client->StopGame(roomId);
    return Fail("stopGame", static_cast<std::uint8_t>(rooms::ResultCode::UnknownRequest));
  }
  std::uint64_t SendMove(const std::string& roomId, const std::string& move) override {
    if (!client) return Fail("sendMove");
    verdicts.Moved(move);
    return client->SendMove(roomId, move);
  }
  std::uint64_t LeaveRoom(const std::string& roomId) override {
    return client ? client->LeaveRoom(roomId) : Fail("leaveRoom");
  }
  std::uint64_t JoinRoom(const std::string& roomId, const std::string& password) override {
    return client ? client->JoinRoom(roomId, password) : Fail("joinRoom");
  }
  std::uint64_t CommitArmy(const std::string& roomId, const std::string& matchId, int side,
                           const std::vector<FairPiece>& army) override {
    if (!client) return Fail("commitArmy");
    if (keeper) keeper->Forget();
    keeper.emplace(roomId, matchId, side, army);
    if (seat.room == roomId) keeper->Seat(seat.user, seat.token);
    std::string error;
    // Played on without the file, the match only cannot be opened by a game started again.
    if (!keeper->Keep(FairFolder(), error)) Log::Write("The fair match's seed is not kept on disk: " + error);
    const FairArmyKeeper::Commitment commitment = keeper->Commit();
    return client->CommitArmy(roomId, commitment.layout, commitment.commitments, commitment.drawCommitment);
  }
  std::uint64_t OpenPiece(const std::string& roomId, int fight, int piece) override {
    const auto opening = client && keeper ? keeper->Open(piece, fight) : std::nullopt;
    if (!opening)
      return Fail("openPiece",
                  client ? static_cast<std::uint8_t>(rooms::ResultCode::BadRequest) : RoomEvent::CONNECTION_FAILED);
    verdicts.Opening();
    return client->OpenPiece(roomId, fight, opening->piece, opening->salt, opening->draw);
  }
  std::uint64_t OpenArmy(const std::string& roomId) override {
    if (!client || !keeper)
      return Fail("openArmy",
                  client ? static_cast<std::uint8_t>(rooms::ResultCode::InvalidState) : RoomEvent::CONNECTION_FAILED);
    return client->OpenArmy(roomId, keeper->SeedText(), keeper->PieceTexts());
  }
  std::uint64_t CannotMove(const std::string& roomId) override {
    return client ? client->CannotMove(roomId) : Fail("cannotMove");
  }
  std::uint64_t Disconnect() override { return client ? client->Disconnect() : Fail("disconnect", RoomEvent::SUCCESS); }

  std::optional<KeptSeat> KeptMatch(long long withinMs) override {
    const auto kept = FairArmyKeeper::Newest(FairFolder(), withinMs);
    if (!kept) return std::nullopt;
    return KeptSeat{kept->RoomId(), kept->User(), kept->MatchId(), kept->Side(), kept->Army()};
  }
  std::uint64_t ResumeKept(const KeptSeat& kept) override {
    auto loaded = FairArmyKeeper::Load(FairFolder(), kept.matchId);
    if (!loaded || loaded->ResumeToken().empty())
      return Fail("resume", static_cast<std::uint8_t>(rooms::ResultCode::NotPermitted), "");
    if (!client) Open();
    if (!embeddedProblem.empty()) return Fail("resume", RoomEvent::CONNECTION_FAILED, embeddedProblem);
    keeper = std::move(loaded);
    seat = {keeper->RoomId(), keeper->User(), keeper->ResumeToken()};
    return client->Resume(keeper->RoomId(), keeper->ResumeToken());
  }

  std::vector<RoomEvent> Poll() override {
    std::vector<RoomEvent> events = std::exchange(local, {});
    const auto polled = client ? client->Poll() : std::vector<rooms::ClientEvent>{};
    // The match goes on: a game closed from now on may come back for as long as its grace lasts.
    if (!polled.empty() && keeper) keeper->Touch();
    if (client)
      for (const auto& event : polled) {
        // The verdict is in: nothing of the match needs opening any more.
        if (event.kind == rooms::ClientEventKind::MatchEnded && keeper) ForgetMatch(event.roomId);
        events.push_back(EventOf(event));
        KeepSeat(events.back());
        // This game checks the service's openings itself against what each side committed to.
        if (event.kind == rooms::ClientEventKind::GameStarted) openings.Started(event.fields);
        if (event.kind == rooms::ClientEventKind::FightOpened)
          events.back().openingsHold = openings.Holds(event.fields);
        RecordForTheVerdict(event, events.back());
        const bool connectReply = event.kind == rooms::ClientEventKind::Reply && event.op == "connect";
        if (connectReply && event.IsSuccess() && !rooms::PlaysFair(client->Protocol())) {
          // An older service would pair this game with players whose games see its army.
          events.back().code = static_cast<std::uint8_t>(rooms::ResultCode::UnsupportedProtocol);
          events.back().reason = NO_FAIR_ROOMS_TEXT;
          client->Disconnect();
        } else if (connectReply && event.code == rooms::ResultCode::UnsupportedProtocol) {
          // A service that speaks the version but serves no fair matches (it has no piece templates).
          events.back().reason = NO_FAIR_ROOMS_TEXT;
        }
      }
    return events;
  }

 private:
  void Open() {
    if (target.embedded) {
      std::string error;
      switch (EmbeddedRoomService::Ensure(target.port, target.appKey, target.secretKey, error)) {
        case EmbeddedRoomService::Outcome::Serving:
          break;
        case EmbeddedRoomService::Outcome::OtherCopy:
          Log::Write("Embedded room service: " + error);
          break;
        case EmbeddedRoomService::Outcome::Unusable:
          Log::Write(error);
          embeddedProblem = error;
          break;
      }
    }
    rooms::RoomClientSettings settings;
    settings.host = target.host;
    settings.port = static_cast<std::uint16_t>(target.port);
    settings.appKey = target.appKey;
    settings.secretKey = target.secretKey;
    settings.comeBackThrough = target.otherNodes;
    // Only fair rooms (protocol 4): in the older ones the other game sees the army.
    settings.protocol = rooms::FAIR_PLAY_SINCE;
    client = std::make_unique<rooms::RoomClient>(std::move(settings));
  }

  // The seat's token arrives with the join and every resume; it goes to the kept match's file
  // and nowhere else (the game's event carries none of it).
  void KeepSeat(RoomEvent& event) {
    const bool carries = (event.kind == RoomEventKind::Reply && (event.op == "joinRoom" || event.op == "resume")) ||
                         event.kind == RoomEventKind::Reconnected;
    if (!carries || !event.fields.is_object() || !event.fields.contains("resumeToken")) return;
    seat.room = event.fields.value("room", "");
    seat.token = event.fields.value("resumeToken", "");
    if (event.kind == RoomEventKind::Reply && event.op == "resume") seat.user = event.user;
    event.fields = nlohmann::json();
    if (!keeper || keeper->RoomId() != seat.room) return;
    keeper->Seat(seat.user, seat.token);
    std::string error;
    if (!keeper->Keep(FairFolder(), error)) Log::Write("The fair match's seat is not kept on disk: " + error);
  }

  std::string FairFolder() const {
    return target.fairFolder.empty() ? FairArmyKeeper::DefaultFolder() : target.fairFolder;
  }
  void ForgetMatch(const std::string& roomId) {
    if (keeper->RoomId() != roomId) return;
    keeper->Forget();
    keeper.reset();
  }

  // An answer made here, for a request that cannot reach the client.
  std::uint64_t Fail(const char* op, std::uint8_t code = RoomEvent::CONNECTION_FAILED,
                     const std::string& reason = "not connected") {
    RoomEvent reply;
    reply.op = op;
    reply.requestId = ++localIds;
    reply.code = code;
    if (code == RoomEvent::CONNECTION_FAILED) reply.reason = reason;
    local.push_back(reply);
    return reply.requestId;
  }

  // The whole match as this side saw it, judged again once the service opens both armies.
  void RecordForTheVerdict(const rooms::ClientEvent& event, RoomEvent& passed) {
    using Kind = rooms::ClientEventKind;
    if (event.kind == Kind::GameStarted) verdicts.Started(event.fields);
    if (event.kind == Kind::MoveCompleted && event.move) verdicts.Moved(*event.move);
    if (event.kind == Kind::Reply && event.op == "sendMove" && !event.IsSuccess()) verdicts.Refused();
    if (event.kind == Kind::FightOpened) verdicts.Fought(event.fields);
    if (event.kind == Kind::MatchEnding) verdicts.Ending(event.fields);
    if (event.kind == Kind::MatchEnded) passed.verdictFault = verdicts.Disagreement(event.fields).value_or("");
  }

  static std::optional<rules::PieceCatalog> GamePieces() {
    std::string problem;
    const std::string file = rooms::PieceTable::FindFile();
    auto catalog = file.empty() ? std::nullopt : rooms::PieceTable::Read(file, problem);
    if (!catalog) Log::Write("The verdicts of fair matches go unchecked: no piece templates found");
    return catalog;
  }

  RoomLinkTarget target;
  std::unique_ptr<rooms::RoomClient> client;
  FairOpeningCheck openings;
  FairVerdictCheck verdicts{GamePieces()};
  // This side's secret of the fair match being played, from its commit to its verdict.
  std::optional<FairArmyKeeper> keeper;
  // The room, user and latest resume token of this link's seat in a fair room.
  struct Seat {
    std::string room;
    std::string user;
    std::string token;
  } seat;
  // Why the embedded service cannot serve this link's port; empty when it can (or is not used).
  std::string embeddedProblem;
  std::vector<RoomEvent> local;
  // Ids of answers made here start far above the client's own, so the two never meet.
  std::uint64_t localIds = UINT64_MAX / 2;
};

// Each link owns its own client, but embedded links in one process share a single service, because
// Ensure returns at once when one is running.
std::unique_ptr<RoomLink> OpenNetworkLink(const RoomLinkTarget& target) {
  return std::make_unique<NetworkRoomLink>(target);
}

}  // namespace

void NetworkRooms::Install() { RoomLinks::SetOpener(OpenNetworkLink); }

}  // namespace horde
