#pragma once
// The online side of the game: the connection to the room service, the player's name there,
// the pairing of two players in a fair room of two, the commitment to the army, the start of
// the match, its moves and fights, and the end the service decides. Lives in the menu scene
// and survives the switch to the match scene; leaving the match destroys it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameSide.h"
#include "multiplayer/LinkNotice.h"
#include "multiplayer/Listener.h"
#include "pieces/OnlineMatch.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/services/RoomLink.h"
#include "rules/Move.h"

namespace horde {

class PlayerSoldier;
class ReplayRecorder;
class Tile;

class MultiPlayerManager : public SingletonOf<MultiPlayerManager, OnlineMatch> {
 public:
  /// Where the pairing stands. Each handler acts only in the phases it belongs to, so a late
  /// answer (after a cancel, a third user, the start) changes nothing.
  /// Resuming: taking back the seat of a fair match kept on disk, whose events then rebuild it.
  enum class Phase {
    Idle,
    Connecting,
    Searching,
    Inspecting,
    Creating,
    Joining,
    Waiting,
    Starting,
    InMatch,
    Over,
    Resuming
  };

  /// Room searches ask for rooms with this many users.
  static constexpr int MIN_USERS_SEARCHED = 1;
  static constexpr int MAX_USERS_SEARCHED = 2;
  static constexpr int MAX_USERS_OF_ROOM = 2;
  /// Turn time given to the service for a room named after its creator, and for "Room Name":
  /// the 30 s a turn of the game gets.
  static constexpr int TURN_TIME_OF_OWN_ROOM = 30;
  static constexpr int TURN_TIME_OF_NAMED_ROOM = 30;
  static constexpr const char* NAMED_ROOM = "Room Name";
  /// The service's limit on user names, in bytes.
  static constexpr std::size_t MAX_SERVICE_NAME_BYTES = 64;
  static constexpr const char* DEFAULT_NAME = "No-Name";
  static constexpr float GAME_SCENE_FADE_SPEED = 2;
  /// Two players who search at the same moment both find nothing and both create a room: a
  /// creator still alone after this many seconds looks again and moves to an older waiting
  /// room, so the two meet.
  static constexpr double LOOK_AGAIN_SECONDS = 2;
  /// A joiner (or a creator that asked for the start) whose game has not started this many
  /// seconds later searches again (the other player left meanwhile).
  static constexpr double JOIN_TIMEOUT_SECONDS = 10;

  // Fields, in the order of the data model.
  nlohmann::json data = nlohmann::json::object();
  std::unique_ptr<Listener> listener;
  std::string username;
  std::string realUsername;
  std::string realEnemyUsername;
  std::vector<std::string> rooms;
  std::size_t index = 0;
  GameSide playerSide = GameSide::LeftSide;

  MultiPlayerManager();
  MultiPlayerManager(const MultiPlayerManager& other);
  ~MultiPlayerManager() override;

  GameSide PlayerSide() const override { return playerSide; }
  /// The match's turn is this player's (LeftSide moves first) and no attack of theirs waits
  /// for its fight to be opened: the one turn of the game, as the board's match holds it.
  bool IsMyTurn() const override;
  const std::string& Username() const { return username; }
  const std::string& RealUsername() const override { return realUsername; }
  const std::string& RealEnemyUsername() const override { return realEnemyUsername; }
  const nlohmann::json& Data() const { return data; }
  /// Replaces the property map (the room's whole map, from a property-change notification).
  void Data(const nlohmann::json& properties);
  Phase CurrentPhase() const { return phase; }
  /// The room of the match being played or being started.
  const std::string& RoomId() const { return roomId; }
  /// What the status window shows (or would show, in a scene without one): the stage of the
  /// pairing, or why it ended.
  const std::string& Status() const { return status; }

  /// Survives scene switches, then sets up the link to the room service.
  void Awake() override;
  /// Subscribes the handlers and starts collecting the service's answers once a frame.
  void Start() override;
  /// Unsubscribes the handlers and disconnects.
  void OnDestroy() override;

  /// Connects and pairs the player with an opponent; the status window shows each stage.
  void ConnectGame() override;
  /// Leaves the service, forgets the search and hides the status window.
  void Disconnect() override;
  /// A fair match this game was playing when it was closed waits on disk, and its player may
  /// still come back to it.
  bool CanResumeMatch() override;
  /// Takes back the seat of that match: the service sends the whole match again, which is
  /// played here at speed (the player's presses held) until its clock says where it stands.
  void ResumeMatch() override;
  /// The match's events are being played again after a resume of a kept match.
  bool IsRebuilding() const { return rebuilding; }
  /// A placed piece as a fair match commits it: its tile, kind and rank.
  static FairPiece FairPieceOf(const PlayerSoldier& piece);
  /// How long after its last word a kept match may still be taken back: the service's grace
  /// for a player away.
  static constexpr long long RESUME_WITHIN_MS = 60000;
  /// The match plays this much faster while it is rebuilt.
  static constexpr double REBUILD_TIME_SCALE = 8;
  /// The display name of a service user name: its text before the first "#".
  static std::string ParseUsername(const std::string& serviceUsername);
  /// The service user name for a player's name and the tick text: name, "#", ticks, with the
  /// name cleaned of control characters and invalid UTF-8 and cut on a character boundary so
  /// that the whole stays within MAX_SERVICE_NAME_BYTES.
  static std::string ServiceUsername(const std::string& playerName, const std::string& tickText);
  /// The player's name without control characters and invalid UTF-8; DEFAULT_NAME if nothing
  /// is left.
  static std::string CleanPlayerName(const std::string& playerName);

  /// Sends the local player's move from oldTile to newTile, on the local player's turn only.
  void SendMove(Tile* oldTile, Tile* newTile) override;
  /// The local player gives the match up (the service tells both how it ended; `msg` is
  /// this device's own words for it).
  void SendGameQuit(const std::string& msg) override;
  bool HoldsAttack(Tile& from, Tile& to) override;
  bool EndsFromService() const override { return true; }
  bool HoldsInput() const override { return notice.HoldsInput() || rebuilding; }
  void SawEnd(GameSide winner, const std::string& how) override;
  /// A fair match's opponent army as far as it has been opened (stand-ins for the rest), and
  /// both seeds once the verdict has opened them, into a replay recorded of the match.
  void OpenedArmyInto(ReplayRecorder& recorder) const;
  /// The events of a fair room's match, and its start (GameStarted with both layouts).
  void OnFairMatchEvent(const RoomEvent& event);
  /// A match scene set up without the pairing (tests of the scene): from here on this device
  /// plays the match of `room` against `opponent` (a service user name) with the armies as
  /// they stand, the opponent's as unopened pieces.
  void PlayMatchOf(const std::string& room, const std::string& opponent);
  /// A fair match that waits on the network: this side's connection coming back, the
  /// opponent's seat waiting, the service's clocks after a return.
  void OnComebackEvent(const RoomEvent& event);
  /// What the line over the board says now ("Reconnecting… 42 s"); empty when hidden.
  std::string NoticeText() const;

  // --- handlers of the adapter's events --------------------------------------------------
  void OnConnectOccured(bool _IsSuccess);
  void OnDisconnectOccured(bool _IsSuccess);
  void OnRoomsInRangeOccured(bool _IsSuccess, const RoomEvent* eventObj);
  void OnGetLiveRoomInfoOccured(const RoomEvent& eventObj);
  void OnCreateRoomOccured(bool _IsSuccess, const std::string& _RoomId);
  void OnJoinRoomOccured(bool _IsSuccess, const std::string& _RoomId);
  void OnUserJoinRoomOccured(const RoomSummary& eventObj, const std::string& _UserName);
  void OnMoveCompletedOccured(const RoomEvent& _Move);
  void OnGameStoppedOccured(const std::string& _Sender, const std::string& _RoomId);

  // --- told by the adapter --------------------------------------------------------------
  /// A request failed or the connection ended: `event` says why, for the status window of
  /// the handler that follows (the adapter's events carry only whether it succeeded).
  void NoteFailure(const RoomEvent& event);
  /// The service refused a sent move.
  void OnMoveRefused(std::uint8_t result);
  /// The service answered the resume of a kept match: the seat is this player's again, or not.
  void OnResumed(const RoomEvent& reply);
  /// The service refused a request without reading it (its rate): during the match it was a
  /// move; before it, the pairing cannot go on.
  void OnRequestLost(std::uint8_t result);
  /// A user left `room` while no match runs there.
  void OnUserLeftBeforeMatch(const std::string& room, const std::string& user);
  /// The match of `room` runs (or has run) on this device.
  bool IsInMatchRoom(const std::string& room) const;

  /// Replaces the link to the service (tests).
  void UseLink(std::unique_ptr<RoomLink> newLink);
  RoomLink* Link() const { return link.get(); }
  /// Reads the service's answers and notifications; the engine calls it once a frame.
  void ProcessServiceEvents();

 private:
  void Subscribe(bool subscribe);
  void EnterPhase(Phase next, const std::string& status = "");
  /// A link for a new attempt (a fresh one once the last was used: nothing of a cancelled
  /// attempt can answer into this one), marked used.
  void UseFreshLink();
  /// Forgets what the last match left behind: its opponent, queued moves, failure, clock.
  void ForgetLastMatch();
  void ShowStatus(const std::string& text);
  void ShowWaited(bool force);
  void AskLiveInfo();
  void CreateRoom(const std::string& name, int turnTime);
  void SearchAgain();
  void LookAgainWhileWaiting();
  bool MoveToOlderRoom(const RoomEvent& found);
  void StartIfOpponentReady();
  void SwitchToGameScene();
  void ApplyMove(const RoomEvent& move);
  /// The queued `event` can be played now: the match scene runs and the board is at rest.
  bool CanApply(const RoomEvent& event) const;
  // --- a fair match (MultiPlayerManagerFair.cpp) ---
  void CommitArmy(const nlohmann::json& opened);
  /// The sides and names of a fair match that opens, and a fresh state for it; false when it
  /// is not this player's.
  bool OpenFairMatch(const nlohmann::json& opened);
  /// A resumed match's opening: this side's pieces in the order the kept army committed them.
  void TakeKeptArmy(const nlohmann::json& opened);
  /// This side's own move as the service replays it to a game started again: played, never
  /// sent; an attack waits for its fight like any of this side's attacks.
  void ReplayOwnMove(const struct ReceivedMove& move);
  void EndRebuild();
  /// This side's pieces that stand on the board, in list order.
  std::vector<PlayerSoldier*> PlacedPieces() const;
  void StartFairMatch(const RoomEvent& started);
  void BeginMatch();
  void JoinNextOrCreate();
  /// A received move onto this side's piece waits for its fight to be opened (true).
  bool HoldsReceivedAttack(const struct ReceivedMove& move);
  /// The opponent's move as sent, before it is played: an attack on one of this side's
  /// pieces is answered with its opening at once (the service waits for it).
  void OpenIfAttacked(const nlohmann::json& message);
  /// A fair match's move, fight or verdict, once the board is at rest.
  void ApplyFairEvent(const RoomEvent& event);
  void PlayOpenedFight(const nlohmann::json& fight);
  void SayIfCannotMove();
  void ShowVerdict(const nlohmann::json& ended, const std::string& fault);
  /// The service's clock of this side's turn, once the events before it have played out.
  void ApplyServiceClock();
  /// The opponent's army and both seeds as the verdict opened them, for the replay.
  void KeepOpenedArmy(const nlohmann::json& ended);
  /// The service's text with the service user names of both players in their display names.
  std::string InPlayersNames(std::string text) const;
  int OwnPieceIndex(const Tile& tile) const;
  std::string MoveText(const Tile& from, const Tile& to) const;
  void EndMatchWithMessage(GameSide winSide, const std::string& message);
  void RefuseBeforeMatch(const std::string& message);
  /// `message` followed by the noted failure's reason: "The room search failed: too many
  /// requests."
  std::string WithReason(const std::string& message) const;

  std::unique_ptr<RoomLink> link;
  Phase phase = Phase::Idle;
  std::string tickText;
  std::string roomId;
  std::string status;
  /// Why the last request failed or the connection ended, in words; see NoteFailure.
  std::string failure;
  /// The last failure was this side's (no connection), not a refusal of the service.
  bool failureIsConnection = false;
  /// The last failure was the service shutting down (the window that hosted it closed).
  bool failureIsServiceStop = false;
  /// The service user name of the opponent, once known.
  std::string opponentUser;
  /// Moves that came before the match scene was running, oldest first.
  std::vector<RoomEvent> queuedMoves;
  double phaseStartTime = 0;
  long shownSeconds = -1;
  bool subscribed = false;
  bool pumping = false;
  bool linkUsed = false;
  bool lookingAgain = false;
  double nextLook = 0;

  // A fair match: its id, this side's pieces in the order it committed them, the opponent's
  // in the order of its layout (stand-ins until opened), the fights begun so far (numbered
  // from 0), and the attack that waits for its fight to be opened.
  std::string matchId;
  std::vector<Ref<PlayerSoldier>> ownLayout;
  std::vector<Ref<PlayerSoldier>> enemyLayout;
  int fightsBegun = 0;
  struct HeldAttack {
    rules::Move move;
    bool mine = false;
    bool opened = false;  ///< this side's piece is opened already
  };
  std::optional<HeldAttack> heldAttack;
  /// The opponent's last move attacked this side and its piece is opened already.
  bool defenceOpened = false;
  bool playingOpenedFight = false;
  bool saidCannotMove = false;
  // The opponent's pieces as opened so far, by template name in layout order, and the seeds.
  struct OpenedArmy {
    std::vector<std::string> pieces;
    std::array<std::string, 2> seeds;
  };
  std::optional<OpenedArmy> openedArmy;
  /// This side has no zombie that can move; it says so on its next turn.
  bool owesCannotMove = false;
  /// The service refused this side's move as too late: its turn time ran out.
  bool moveCameTooLate = false;
  LinkNotice notice;
  /// The service's clock after a return: whose turn, and when (real seconds) it runs out
  /// there. Applied once the events that came before it have played out here.
  struct ServiceClock {
    std::string turn;
    double runsOutAt = 0;
  };
  std::optional<ServiceClock> serviceClock;
  /// The kept match being resumed, and whether its events are still being played again.
  std::optional<KeptSeat> resuming;
  bool rebuilding = false;
  /// An own move is being played again: nothing goes out for it.
  bool replayingOwnMove = false;
};

}  // namespace horde
