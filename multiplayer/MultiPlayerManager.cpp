#include "multiplayer/MultiPlayerManager.h"

#include <algorithm>

#include <cmath>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "core/GameConstants.h"
#include "core/Utf8.h"
#include "match/GameManager.h"
#include "multiplayer/ReceivedMove.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

constexpr const char* PASSWORD_KEY = "Password";
constexpr const char* STATUS_TEXT = "StatusTxt";
constexpr const char* STATUS_TIME_TEXT = "StatusTimeTxt";
constexpr const char* STATUS_WINDOW = "StatusConnectionWindow";
constexpr const char* MATCH_SCENE = "Game_Scene";

// What the player reads when pairing or a match cannot go on; the failures of the pairing
// add their reason (WithReason).
constexpr const char* CONNECT_FAILED_TEXT = "The room service cannot be reached";
constexpr const char* CONNECT_REFUSED_TEXT = "The room service refused the connection";
constexpr const char* SEARCH_FAILED_TEXT = "The room search failed";
constexpr const char* CREATE_FAILED_TEXT = "The room could not be created";
constexpr const char* CONNECTION_LOST_TEXT = "The connection to the room service was lost.";
constexpr const char* PAIRING_CONNECTION_LOST_TEXT = "The connection to the room service was lost";
constexpr const char* SERVICE_STOPPED_TEXT = "The room service stopped: the match was cut off.";
constexpr const char* BAD_MOVE_TEXT = "The opponent's game sent a move that cannot be played.";
constexpr const char* REQUEST_LOST_TEXT = "The room service is too busy; please try again.";
constexpr const char* NO_MATCH_TO_RESUME_TEXT = "There is no match to resume.";
constexpr const char* RESUME_FAILED_TEXT = "The match cannot be resumed";

// The service's answer to a move while no side is to move (a fight waits, play is over).
constexpr std::uint8_t INVALID_STATE_CODE = 14;
// The service's answer to a move that came after its turn's time and grace.
constexpr std::uint8_t TOO_LATE_CODE = 18;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The named element, or null when this scene has none by that name (horde-sim's scenes have
// no menu), without the registry's log line about a missing element.
SceneObject* Element(const char* name) {
  Globals* globals = Globals::Instance();
  return globals && globals->StageObjects().count(name) ? globals->StageObject(name) : nullptr;
}

// The value of a property as text, as the password is compared.
std::string AsText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A match scene that has started: moves can be played on it.
GameManager* RunningMatch() {
  GameManager* match = GameManager::Instance();
  return match && Globals::IS_IN_GAME ? match : nullptr;
}

// Nothing on the board walks, fights or dies: the last move has played out.
bool BoardAtRest() {
  const SoldierManager* soldiers = SoldierManager::Instance();
  return !soldiers || soldiers->IsBoardAtRest();
}

// Appends the code point at text[at...] to out if it is well-formed UTF-8 and not a control
// character; returns the number of bytes read (at least one).
std::size_t TakeCharacter(const std::string& text, std::size_t at, std::string& out) {
  std::uint32_t point = 0;
  const std::size_t length = Utf8CharacterLength(text, at, point);
  if (length == 0) return 1;
  const bool control = point < 0x20 || (point >= 0x7f && point < 0xa0);
  if (!control) out.append(text, at, length);
  return length;
}

}  // namespace

MultiPlayerManager::MultiPlayerManager() = default;

// A copy (of a template) is a manager of its own: it shares no link, listener or state.
MultiPlayerManager::MultiPlayerManager(const MultiPlayerManager& other)
    : SingletonOf<MultiPlayerManager, OnlineMatch>(other) {}

MultiPlayerManager::~MultiPlayerManager() = default;

// --- names --------------------------------------------------------------------------------

std::string MultiPlayerManager::ParseUsername(const std::string& serviceUsername) {
  // Without a '#', find returns npos and the whole name is kept.
  return serviceUsername.substr(0, serviceUsername.find('#'));
}

std::string MultiPlayerManager::CleanPlayerName(const std::string& playerName) {
  std::string clean;
  // TakeCharacter moves on by at least one byte, so the loop ends on any input. "A", a line feed
  // and "B" become "AB"; a name of control characters alone becomes the default.
  for (std::size_t at = 0; at < playerName.size();) at += TakeCharacter(playerName, at, clean);
  return clean.empty() ? DEFAULT_NAME : clean;
}

std::string MultiPlayerManager::ServiceUsername(const std::string& playerName, const std::string& tickText) {
  std::string clean = CleanPlayerName(playerName);
  // The bytes left for the name after the '#' and the tick text; 18 digits leave the limit less
  // 19. The inner min keeps the unsigned subtraction from wrapping when the tick text is very
  // long.
  const std::size_t room = MAX_SERVICE_NAME_BYTES - 1 - std::min(tickText.size(), MAX_SERVICE_NAME_BYTES - 1);
  if (clean.size() > room) {
    // Steps back to the start of a character, so none is split. With room for 4 bytes, "abc"
    // followed by C3 A9 has a continuation byte at 4; the cut moves to 3 and leaves "abc".
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xc0) == 0x80) --cut;
    clean.resize(cut);
  }
  return clean + "#" + tickText;
}

// --- lifecycle ----------------------------------------------------------------------------

void MultiPlayerManager::Awake() {
  // Link, phase and queue must survive the change from the menu to the match scene, so the object
  // does too.
  DontDestroyOnLoad(Object());
  listener = std::make_unique<Listener>(*this);
  rooms.clear();
  data = nlohmann::json::object();
  // The password travels in the map: CreateRoom publishes it with the room, and a searching player
  // compares it with their own before joining.
  data[PASSWORD_KEY] = Settings::Shared().RoomPassword();
  link = RoomLinks::Open(RoomLinks::FromSettings());
  // Taken once and used for every attempt of this manager; until ConnectGame adds the player's
  // name, it is the whole user name.
  tickText = std::to_string(Clock::UtcTicks());
  username = tickText;
}

void MultiPlayerManager::Start() {
  Subscribe(true);
  // A second Start must not add another callback, or the link would be polled twice a frame.
  if (pumping) return;
  pumping = true;
  // The engine keeps its frame callbacks; this one falls silent with its manager.
  CurrentEngine().AddFrameCallback([self = Ref<MultiPlayerManager>(this)] {
    if (self) self->ProcessServiceEvents();
  });
}

// The handlers are bound to this object, so they leave the engine's lists before it goes.
void MultiPlayerManager::OnDestroy() {
  Subscribe(false);
  if (link) {
    link->Disconnect();
    link.reset();
  }
}

void MultiPlayerManager::Subscribe(bool subscribe) {
  if (subscribe == subscribed) return;
  subscribed = subscribe;
  using L = Listener;
  using M = MultiPlayerManager;
  auto apply = [subscribe](auto& event, auto handler) {
    if (subscribe)
      event.Subscribe(handler);
    else
      event.Unsubscribe(handler);
  };
  apply(L::OnConnect(), L::ConnectHandler::Of<M, &M::OnConnectOccured>(*this));
  apply(L::OnDisconnect(), L::DisconnectHandler::Of<M, &M::OnDisconnectOccured>(*this));
  apply(L::OnRoomsInRange(), L::RoomsInRangeHandler::Of<M, &M::OnRoomsInRangeOccured>(*this));
  apply(L::OnCreateRoom(), L::CreateRoomHandler::Of<M, &M::OnCreateRoomOccured>(*this));
  apply(L::OnGetLiveRoomInfo(), L::GetLiveRoomInfoHandler::Of<M, &M::OnGetLiveRoomInfoOccured>(*this));
  apply(L::OnJoinRoom(), L::JoinRoomHandler::Of<M, &M::OnJoinRoomOccured>(*this));
  apply(L::OnUserJoinRoom(), L::UserJoinRoomHandler::Of<M, &M::OnUserJoinRoomOccured>(*this));
  apply(L::OnMoveCompleted(), L::MoveCompletedHandler::Of<M, &M::OnMoveCompletedOccured>(*this));
  apply(L::OnGameStopped(), L::GameStoppedHandler::Of<M, &M::OnGameStoppedOccured>(*this));
}

// The previous link is destroyed here. A link set before the first ConnectGame is the one that
// attempt connects with.
void MultiPlayerManager::UseLink(std::unique_ptr<RoomLink> newLink) { link = std::move(newLink); }

void MultiPlayerManager::Data(const nlohmann::json& properties) {
  // The map stays an object whatever arrives, because the lookups by key elsewhere depend on it.
  data = properties.is_object() ? properties : nlohmann::json::object();
  StartIfOpponentReady();
}

bool MultiPlayerManager::IsMyTurn() const {
  const TileManager* board = TileManager::Instance();
  if (!board || (heldAttack && heldAttack->mine)) return false;
  const rules::Position& position = board->Match().Position();
  return position.Turn() == playerSide && !position.FlagTakenBy() && !board->Match().IsDecided();
}

bool MultiPlayerManager::IsInMatchRoom(const std::string& room) const {
  // Over counts as well: a departure after the end still belongs to the match's room and must not
  // be handled as part of a pairing.
  return (phase == Phase::InMatch || phase == Phase::Over) && room == roomId;
}

// --- status window --------------------------------------------------------------------------

void MultiPlayerManager::ShowStatus(const std::string& text) {
  status = text;
  if (Element(STATUS_TEXT)) GameView::SetText(STATUS_TEXT, text);
}

void MultiPlayerManager::NoteFailure(const RoomEvent& event) {
  failureIsConnection = event.kind == RoomEventKind::ConnectionLost || event.code == RoomEvent::CONNECTION_FAILED;
  failureIsServiceStop = event.kind == RoomEventKind::ConnectionLost && event.serviceStopped;
  if (!event.reason.empty())
    failure = event.reason;
  else if (failureIsConnection)
    failure.clear();
  else
    failure = "the service answered code " + std::to_string(static_cast<unsigned>(event.code));
}

std::string MultiPlayerManager::WithReason(const std::string& message) const {
  return message + (failure.empty() ? "" : ": " + failure) + ".";
}

// Restarts the clock that the waiting display and the join timeout measure from. An empty status
// leaves the last text standing, so a failure message survives the return to Idle.
void MultiPlayerManager::EnterPhase(Phase next, const std::string& status) {
  phase = next;
  // A search asked for in an earlier phase is answered into that phase, not this one.
  lookingAgain = false;
  phaseStartTime = Time().unscaledTime;
  shownSeconds = -1;
  if (!status.empty()) ShowStatus(status);
  ShowWaited(true);
}

// Called every frame, but the text is written only when the whole second changes: 3.2 and 3.9 both
// show 3. Outside pairing, only a forced call clears it, which happens once on entering the phase.
void MultiPlayerManager::ShowWaited(bool force) {
  const bool pairing = phase != Phase::Idle && phase != Phase::InMatch && phase != Phase::Over;
  if (!Element(STATUS_TIME_TEXT)) return;
  if (!pairing) {
    if (force) GameView::SetText(STATUS_TIME_TEXT, "");
    return;
  }
  const long seconds = static_cast<long>(std::floor(Time().unscaledTime - phaseStartTime));
  if (seconds == shownSeconds && !force) return;
  shownSeconds = seconds;
  GameView::SetText(STATUS_TIME_TEXT, "Waited " + std::to_string(seconds) + " s");
}

// --- connecting and pairing -------------------------------------------------------------------

void MultiPlayerManager::UseFreshLink() {
  if (!link || linkUsed) link = RoomLinks::Open(RoomLinks::FromSettings());
  linkUsed = true;
}

void MultiPlayerManager::ForgetLastMatch() {
  opponentUser.clear();
  queuedMoves.clear();
  failure.clear();
  matchId.clear();
  moveCameTooLate = false;
  serviceClock.reset();
  notice.Clear();
}

void MultiPlayerManager::ConnectGame() {
  if (phase != Phase::Idle && phase != Phase::Over) return;
  UseFreshLink();
  roomId.clear();
  ForgetLastMatch();
  resuming.reset();
  rebuilding = false;
  // This window's name: another window of the same installation may have stored its own since.
  realUsername = CleanPlayerName(PlayerSettings::WindowName());
  username = ServiceUsername(realUsername, tickText);
  EnterPhase(Phase::Connecting, "Connecting...");
  link->Connect(username);
}

bool MultiPlayerManager::CanResumeMatch() {
  if (phase != Phase::Idle && phase != Phase::Over) return false;
  // Looking needs no connection: a link that has not been used yet serves the next attempt.
  if (!link || linkUsed) {
    link = RoomLinks::Open(RoomLinks::FromSettings());
    linkUsed = false;
  }
  return link->KeptMatch(RESUME_WITHIN_MS).has_value();
}

void MultiPlayerManager::ResumeMatch() {
  if (phase != Phase::Idle && phase != Phase::Over) return;
  UseFreshLink();
  resuming = link->KeptMatch(RESUME_WITHIN_MS);
  if (!resuming) return ShowStatus(NO_MATCH_TO_RESUME_TEXT);
  roomId = resuming->roomId;
  ForgetLastMatch();
  // The seat is the kept user's, whatever this window is called now.
  username = resuming->user;
  realUsername = ParseUsername(username);
  rebuilding = true;
  EnterPhase(Phase::Resuming, "Resuming the match...");
  link->ResumeKept(*resuming);
}

void MultiPlayerManager::OnResumed(const RoomEvent& reply) {
  if (phase != Phase::Resuming) return;
  if (!reply.IsSuccess()) {
    rebuilding = false;
    resuming.reset();
    return RefuseBeforeMatch(WithReason(RESUME_FAILED_TEXT));
  }
  Log::Write("Took the seat in room " + roomId + " back: the match follows");
}

// The link is closed but kept; ConnectGame replaces it on the next attempt. Going to Idle makes
// the handlers drop whatever the old link still answers.
void MultiPlayerManager::Disconnect() {
  if (link) link->Disconnect();
  rooms.clear();
  index = 0;
  roomId.clear();
  opponentUser.clear();
  queuedMoves.clear();
  EnterPhase(Phase::Idle);
  if (SceneObject* window = Element(STATUS_WINDOW)) window->SetActive(false);
}

void MultiPlayerManager::OnConnectOccured(bool _IsSuccess) {
  if (phase != Phase::Connecting) return;
  Log::Write(std::string("OnConnect: ") + TrueFalse(_IsSuccess));
  if (!_IsSuccess)
    return EnterPhase(Phase::Idle, WithReason(failureIsConnection ? CONNECT_FAILED_TEXT : CONNECT_REFUSED_TEXT));
  EnterPhase(Phase::Searching, "Getting Rooms in range...");
  link->GetRoomsInRange(MIN_USERS_SEARCHED, MAX_USERS_SEARCHED);
}

void MultiPlayerManager::OnDisconnectOccured(bool _IsSuccess) {
  // A disconnection asked for by the player is over once asked; only a lost one matters.
  if (_IsSuccess || phase == Phase::Idle || phase == Phase::Over) return;
  if (phase != Phase::InMatch) return RefuseBeforeMatch(WithReason(PAIRING_CONNECTION_LOST_TEXT));
  RoomEvent lost;
  lost.kind = RoomEventKind::ConnectionLost;
  lost.serviceStopped = failureIsServiceStop;
  if (RunningMatch()) {
    ApplyMove(lost);
    phase = Phase::Over;
    return;
  }
  // Lost while this device was still switching to the match: the end waits for the scene.
  queuedMoves.push_back(lost);
}

void MultiPlayerManager::OnRoomsInRangeOccured(bool _IsSuccess, const RoomEvent* eventObj) {
  if (phase == Phase::Waiting && lookingAgain) {
    lookingAgain = false;
    if (_IsSuccess && eventObj) MoveToOlderRoom(*eventObj);
    return;
  }
  if (phase != Phase::Searching) return;
  if (!_IsSuccess || !eventObj) {
    Log::Write("OnRoomsInRangeOccured: connection failed!");
    // The pairing cannot go on from here: say why instead of waiting with the last stage shown.
    return RefuseBeforeMatch(WithReason(SEARCH_FAILED_TEXT));
  }
  rooms.clear();
  for (const RoomSummary& room : eventObj->rooms) {
    // An older room hides nothing: its players' games would see the army.
    if (!room.fair) continue;
    Log::Write("Getting Live info on room " + room.id);
    Log::Write("Room Owner " + room.owner);
    rooms.push_back(room.id);
  }
  if (rooms.empty()) {
    Log::Write("No rooms were available, create a room");
    return CreateRoom(username, TURN_TIME_OF_OWN_ROOM);
  }
  index = 0;
  EnterPhase(Phase::Inspecting);
  AskLiveInfo();
}

// One question is open at a time, because the answer is matched to rooms[index] and not to an id
// of its own.
void MultiPlayerManager::AskLiveInfo() {
  Log::Write("Getting Live Info on room: " + rooms[index]);
  link->GetLiveRoomInfo(rooms[index]);
}

namespace {
// Room ids are the service's own texts: ordered by length, then by text, both sides agree
// which of two rooms is the older one.
bool IsOlderRoom(const std::string& a, const std::string& b) {
  // "9" counts as older than "10" because it is shorter; plain text order would put "10" first.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}
}  // namespace

// Two players who search at the same moment may both find nothing and both create a room. Looking
// again lets one of them find the other; once an opponent has joined, the look stops.
void MultiPlayerManager::LookAgainWhileWaiting() {
  if (phase != Phase::Waiting || lookingAgain || !opponentUser.empty()) return;
  if (Time().unscaledTime < nextLook) return;
  nextLook = Time().unscaledTime + LOOK_AGAIN_SECONDS;
  lookingAgain = true;
  link->GetRoomsInRange(MIN_USERS_SEARCHED, MAX_USERS_SEARCHED);
}

bool MultiPlayerManager::MoveToOlderRoom(const RoomEvent& found) {
  if (!opponentUser.empty()) return false;
  std::vector<std::string> older;
  for (const RoomSummary& room : found.rooms)
    if (room.users == 1 && room.fair && room.owner != username && IsOlderRoom(room.id, roomId))
      older.push_back(room.id);
  if (older.empty()) return false;
  link->LeaveRoom(roomId);
  roomId.clear();
  rooms = std::move(older);
  index = 0;
  EnterPhase(Phase::Inspecting);
  AskLiveInfo();
  return true;
}

void MultiPlayerManager::CreateRoom(const std::string& name, int turnTime) {
  EnterPhase(Phase::Creating);
  // The map goes out with the room, so password and creator's army are there before anyone
  // inspects or joins it.
  link->CreateTurnRoom(name, username, MAX_USERS_OF_ROOM, data, turnTime);
}

void MultiPlayerManager::SearchAgain() {
  roomId.clear();
  EnterPhase(Phase::Searching, "Getting Rooms in range...");
  link->GetRoomsInRange(MIN_USERS_SEARCHED, MAX_USERS_SEARCHED);
}

void MultiPlayerManager::OnGetLiveRoomInfoOccured(const RoomEvent& eventObj) {
  if (phase != Phase::Inspecting || index >= rooms.size()) return;
  const std::string& id = rooms[index];
  const std::string users = std::to_string(eventObj.users.size());
  Log::Write("OnGetLiveRoomInfo " + id + " " + std::to_string(eventObj.code) + " " + users);
  ShowStatus("Room Information: " + id + " " + users);
  // A room whose one user is not its owner has no creator waiting in it: nobody would start.
  const bool ownerWaits =
      eventObj.room.owner.empty() || eventObj.users.empty() || eventObj.users[0] == eventObj.room.owner;
  // A fair room shows nobody its password: the service checks it at the join.
  if (eventObj.IsSuccess() && eventObj.users.size() == 1 && eventObj.users[0] != username && ownerWaits) {
    roomId = id;
    EnterPhase(Phase::Joining, "Joining Room...");
    link->JoinRoom(id, AsText(data[PASSWORD_KEY]));
    return;
  }
  if (index + 1 < rooms.size()) {
    ++index;
    return AskLiveInfo();
  }
  ++index;
  Log::Write("No rooms were available, create a room");
  CreateRoom(NAMED_ROOM, TURN_TIME_OF_NAMED_ROOM);
}

void MultiPlayerManager::OnJoinRoomOccured(bool _IsSuccess, const std::string& _RoomId) {
  if (phase != Phase::Joining) return;
  // A room with another password, or filled by a faster player, refuses the join: the next
  // room, or one of our own.
  if (!_IsSuccess) return JoinNextOrCreate();
  if (_RoomId != roomId) return SearchAgain();
  link->SubscribeRoom(roomId);
}

void MultiPlayerManager::OnCreateRoomOccured(bool _IsSuccess, const std::string& _RoomId) {
  if (phase != Phase::Creating) return;
  Log::Write(std::string("OnCreateRoom ") + TrueFalse(_IsSuccess) + " " + _RoomId);
  if (!_IsSuccess) return RefuseBeforeMatch(WithReason(CREATE_FAILED_TEXT));
  roomId = _RoomId;
  EnterPhase(Phase::Waiting, "Created Room!");
  nextLook = Time().unscaledTime + LOOK_AGAIN_SECONDS;
  link->JoinRoom(roomId);
  link->SubscribeRoom(roomId);
}

void MultiPlayerManager::OnUserJoinRoomOccured(const RoomSummary& eventObj, const std::string& _UserName) {
  Log::Write("OnUserJoinRoom  " + _UserName);
  if (phase != Phase::Waiting || eventObj.id != roomId || _UserName == username) return;
  ShowStatus("User " + ParseUsername(_UserName) + " Joined Room!");
  if (_UserName == eventObj.owner) return;
  realEnemyUsername = ParseUsername(_UserName);
  // The full service name is kept, as it is the key to the opponent's army; the parsed name is for
  // display.
  opponentUser = _UserName;
  // The army may have arrived before this notification. Data makes the same check, so either order
  // starts the game.
  StartIfOpponentReady();
}

// The creator starts once the joiner is in; each side commits to its army when the match opens.
void MultiPlayerManager::StartIfOpponentReady() {
  if (phase != Phase::Waiting || opponentUser.empty()) return;
  EnterPhase(Phase::Starting);
  link->StartGame(roomId);
}

void MultiPlayerManager::OnUserLeftBeforeMatch(const std::string& room, const std::string& user) {
  if (room != roomId || user == username) return;
  if ((phase == Phase::Waiting || phase == Phase::Starting) && user == opponentUser) {
    // The joiner left before the start: the room waits for the next one.
    opponentUser.clear();
    realEnemyUsername.clear();
    EnterPhase(Phase::Waiting, "Created Room!");
    nextLook = Time().unscaledTime + LOOK_AGAIN_SECONDS;
  } else if (phase == Phase::Joining) {
    // Staying would leave a room with one user and no creator, which every later search
    // finds and joins in vain.
    link->LeaveRoom(roomId);
    SearchAgain();
  }
}

void MultiPlayerManager::BeginMatch() {
  // The side that started the match moves first, from the moment the board is set: the
  // first mover plays LeftSide (the service named this side's when the match opened).
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  if (SoldierManager* soldiers = SoldierManager::Instance()) {
    if (playerSide == GameSide::RightSide) soldiers->FlipSide();
    soldiers->HideAllSoldiers();
  }
  EnterPhase(Phase::InMatch);
  // A resumed match plays its events again at speed, up to where the service stands.
  if (rebuilding) Time().timeScale = REBUILD_TIME_SCALE;
  SwitchToGameScene();
}

void MultiPlayerManager::JoinNextOrCreate() {
  if (index + 1 < rooms.size()) {
    ++index;
    EnterPhase(Phase::Inspecting);
    return AskLiveInfo();
  }
  roomId.clear();
  CreateRoom(NAMED_ROOM, TURN_TIME_OF_NAMED_ROOM);
}

void MultiPlayerManager::SwitchToGameScene() {
  if (SoundManager* sounds = SoundManager::Instance())
    if (AudioPlayer* music = sounds->Music()) {
      music->clip = sounds->InGameMusic();
      music->Play();
    }
  if (SceneObject* menu = Element("ScreenMenu")) menu->SetActive(false);
  FadeToScene(MATCH_SCENE, GameView::transitionColor, GAME_SCENE_FADE_SPEED);
}

// Unlike Disconnect, this leaves the status window open, so the player can read the message.
void MultiPlayerManager::RefuseBeforeMatch(const std::string& message) {
  ShowStatus(message);
  if (link) link->Disconnect();
  rooms.clear();
  index = 0;
  EnterPhase(Phase::Idle);
}

// --- the match ------------------------------------------------------------------------------

std::string MultiPlayerManager::MoveText(const Tile& from, const Tile& to) const {
  nlohmann::ordered_json move;
  move["UserName"] = username;
  move["oldTileRow"] = from.Row();
  move["oldTileColumn"] = from.Column();
  move["newTileRow"] = to.Row();
  move["newTileColumn"] = to.Column();
  return move.dump();
}

void MultiPlayerManager::SendMove(Tile* oldTile, Tile* newTile) {
  // A fair match's attack went out when it was made, before its fight was opened; a move played
  // again after a resume went out before the game was closed.
  if (playingOpenedFight || replayingOwnMove) return;
  if (!oldTile || !newTile) return;
  const std::string text = MoveText(*oldTile, *newTile);
  Log::Write(text);
  if (link) link->SendMove(roomId, text);
}

void MultiPlayerManager::SendGameQuit(const std::string&) {
  // Only the service ends a match: this player gives it up, and the verdict follows.
  if (link && phase == Phase::InMatch) link->StopGame(roomId);
}

void MultiPlayerManager::OnMoveCompletedOccured(const RoomEvent& _Move) {
  if (phase != Phase::InMatch || _Move.roomId != roomId || !_Move.move) return;
  // This side's own moves come only to a game that rebuilds its match after a resume.
  const bool own = _Move.sender == username;
  if (own && !rebuilding) return;
  // The service waits for this side's opening of an attacked piece: it goes out at once.
  if (RunningMatch() && !own) OpenIfAttacked(nlohmann::json::parse(*_Move.move, nullptr, false));
  // The match scene is still on its way, or the last move still plays out here: the move
  // waits, so that it meets the board its sender moved on.
  if (!RunningMatch() || !queuedMoves.empty() || !BoardAtRest()) {
    queuedMoves.push_back(_Move);
    return;
  }
  ApplyMove(_Move);
}

bool MultiPlayerManager::CanApply(const RoomEvent& event) const {
  const GameManager* match = RunningMatch();
  if (!match) return false;
  // A taken flag stops the board where it stands: the verdict comes to it as it is.
  return BoardAtRest() || (event.kind == RoomEventKind::MatchEnded && match->IsGameOver());
}

void MultiPlayerManager::ApplyMove(const RoomEvent& _Move) {
  if (_Move.kind == RoomEventKind::FightOpened || _Move.kind == RoomEventKind::MatchEnded) return ApplyFairEvent(_Move);
  GameManager* match = RunningMatch();
  if (!match || match->IsGameOver()) return;
  if (_Move.kind == RoomEventKind::ConnectionLost && _Move.serviceStopped) {
    // Neither player did anything wrong: the match has no winner.
    match->CutOff(SERVICE_STOPPED_TEXT);
    phase = Phase::Over;
    return;
  }
  if (_Move.kind == RoomEventKind::ConnectionLost)
    return EndMatchWithMessage(Opposite(playerSide), CONNECTION_LOST_TEXT);
  const nlohmann::json message = nlohmann::json::parse(*_Move.move, nullptr, false);
  if (!message.is_object()) return;
  if (message.contains("oldTileRow")) {
    std::string problem;
    const auto move = ReceivedMove::Read(message, problem);
    SoldierManager* soldiers = SoldierManager::Instance();
    if (move && _Move.kind == RoomEventKind::MoveCompleted && _Move.sender == username) return ReplayOwnMove(*move);
    if (move && HoldsReceivedAttack(*move)) return;
    // The rules decide on the match's position, as they decided the sender's own move.
    const char* refusal = !move      ? problem.c_str()
                          : soldiers ? soldiers->PlayReceivedMove(move->move, move->draw)
                                     : "there is no board to play the move on";
    if (refusal) {
      Log::Write(std::string("The opponent's move was refused: ") + refusal);
      return EndMatchWithMessage(playerSide, BAD_MOVE_TEXT);
    }
    // The match passed the turn with the move.
    SayIfCannotMove();
    CurrentEngine().StartSequence(Object(), match->CountTime());
  }
}

// Ends the match on this device and leaves the room, so the opponent's game ends too (it is
// told that this player left) instead of waiting for a move that will not come.
void MultiPlayerManager::EndMatchWithMessage(GameSide winSide, const std::string& message) {
  if (GameManager* match = RunningMatch())
    if (!match->IsGameOver()) match->EndFromOnline(winSide, message, message);
  phase = Phase::Over;
  if (link) link->Disconnect();
}

void MultiPlayerManager::OnMoveRefused(std::uint8_t result) {
  if (phase != Phase::InMatch) return;
  Log::Write("The room service refused the move: code " + std::to_string(result));
  // Too late: the turn's time had run out there, and the service ends the match on it.
  if (result == TOO_LATE_CODE) {
    moveCameTooLate = true;
    notice.MoveTooLate();
    return;
  }
  // Play ended while the move was on its way (the opponent could not move): the verdict
  // follows. Any other refusal leaves this side without a move: it gives the match up.
  if (result != INVALID_STATE_CODE && link) link->StopGame(roomId);
}

void MultiPlayerManager::OnRequestLost(std::uint8_t result) {
  if (phase == Phase::InMatch) return OnMoveRefused(result);
  if (phase != Phase::Idle && phase != Phase::Over) RefuseBeforeMatch(REQUEST_LOST_TEXT);
}

void MultiPlayerManager::OnGameStoppedOccured(const std::string& _Sender, const std::string& _RoomId) {
  // Only logged: the match ends by a quit message, a departure or a lost connection.
  Log::Write(_Sender + " " + _RoomId);
}

void MultiPlayerManager::ProcessServiceEvents() {
  if (link)
    for (const RoomEvent& event : link->Poll()) {
      if (!link) break;
      listener->Deliver(event);
    }
  LookAgainWhileWaiting();
  // A start that does not come (the other player left meanwhile, unheard) means looking again.
  const bool starting = phase == Phase::Joining || phase == Phase::Starting;
  if (starting && !roomId.empty() && Time().unscaledTime - phaseStartTime > JOIN_TIMEOUT_SECONDS) {
    link->LeaveRoom(roomId);
    SearchAgain();
  }
  while (phase == Phase::InMatch && !queuedMoves.empty() && CanApply(queuedMoves.front())) {
    const RoomEvent move = queuedMoves.front();
    queuedMoves.erase(queuedMoves.begin());
    ApplyMove(move);
  }
  ApplyServiceClock();
  const GameManager* match = RunningMatch();
  if (phase == Phase::Idle || phase == Phase::Over || (match && match->IsGameOver())) notice.Clear();
  if (rebuilding && (phase == Phase::Idle || phase == Phase::Over)) EndRebuild();
  notice.Show(Time().unscaledTime);
  ShowWaited(false);
}

}  // namespace horde
