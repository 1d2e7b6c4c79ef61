// A fair match that waits on the network, with the room service played by the test on a
// recording link: the line over the board while this side's connection comes back (the
// player's presses held meanwhile) and while the opponent is away, the turn clock the service
// keeps, and a move the service refused as too late.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "multiplayer/LinkNotice.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/RecordingRoomLink.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {
namespace {

using nlohmann::json;

constexpr const char* BOB = "Bob#638700000000000002";
constexpr const char* ROOM = "7";

// The menu scene of a game that plays fair rooms, its army the built-in one, the room service
// played by the test on a recording link.
class FairMenuScene : public ::testing::Test {
 protected:
  explicit FairMenuScene(std::string playerName = "Ann") : playerName(std::move(playerName)) {}
  void SetUp() override {
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
    for (const ArmyEntry& entry : army)
      layout.push_back(std::to_string(entry.row) + "," + std::to_string(entry.column));
    PreferenceStore::Shared().SetString("Username", playerName);
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = 0.02;
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance();
    if (SoldierManager::Instance()->LocalPlayerList().empty()) SoldierManager::Instance()->LoadStrategy();
    ASSERT_NE(Multi(), nullptr);
  }
  void TearDown() override {
    game.reset();
    Globals::IS_SINGLE_PLAYER = true;
    Globals::IS_IN_GAME = false;
  }

  MultiPlayerManager* Multi() { return MultiPlayerManager::Instance(); }
  RecordingRoomLink& Link() { return *static_cast<RecordingRoomLink*>(Multi()->Link()); }
  std::string TextOf(const char* name) {
    return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText();
  }
  bool IsShown(const char* name) { return Globals::Instance()->StageObject(name)->ActiveInHierarchy(); }
  /// Both armies' public layout: the built-in army's tiles.
  RoomEvent Started(const std::string& left, const std::string& right) {
    RoomEvent started;
    started.kind = RoomEventKind::GameStarted;
    started.roomId = ROOM;
    started.sender = left;
    started.nextTurn = left;
    started.fields = {
        {"armies", json::array({{{"user", left}, {"layout", layout}}, {{"user", right}, {"layout", layout}}})}};
    return started;
  }

  std::string playerName;
  std::vector<std::string> layout;
  std::unique_ptr<HeadlessGame> game;
};

class OnlineComeback : public FairMenuScene {
 protected:
  void SetUp() override {
    FairMenuScene::SetUp();
    if (HasFatalFailure()) return;
    Globals::IS_SINGLE_PLAYER = false;
    PlayFairMatchAsCreator();
  }

  GameManager& Match() { return *GameManager::Instance(); }
  std::string Me() { return Multi()->Username(); }

  /// Ann creates room 7, Bob joins, both commit and Ann (left) is to move in the match scene.
  void PlayFairMatchAsCreator() {
    Multi()->ConnectGame();
    Link().Answer("connect");
    game->Advance();
    Link().Answer("getRooms");
    game->Advance();
    Link().Answer("createRoom").room.id = ROOM;
    game->Advance();
    RoomEvent joined;
    joined.kind = RoomEventKind::UserJoined;
    joined.room = {ROOM, Me(), Me(), 2, 30, 0};
    joined.user = BOB;
    Link().Push(joined);
    game->Advance();
    ASSERT_EQ(Link().Of("startGame").size(), 1u);
    Push(RoomEventKind::MatchOpened, {{"matchId", "m1"}, {"left", Me()}, {"right", BOB}, {"turnTime", 30}});
    game->Advance();
    ASSERT_EQ(Link().Of("commitArmy").size(), 1u);
    Link().Push(Started(Me(), BOB));
    ASSERT_TRUE(game->StepUntil(300, [] { return GameManager::Instance() && Globals::IS_IN_GAME; }));
    game->Advance(2);
    ASSERT_TRUE(Multi()->IsMyTurn());
    ASSERT_EQ(Multi()->CurrentPhase(), MultiPlayerManager::Phase::InMatch);
  }

  void Push(RoomEventKind kind, json fields, int secondsLeft = 0) {
    RoomEvent event;
    event.kind = kind;
    event.roomId = ROOM;
    event.fields = std::move(fields);
    event.secondsLeft = secondsLeft;
    Link().Push(std::move(event));
  }
  /// The service's verdict that Ann's turn time is over.
  void AnnsTimeIsOver() {
    Push(RoomEventKind::MatchEnded, {{"matchId", "m1"},
                                     {"end", "timeOver"},
                                     {"verdict", "asPlayed"},
                                     {"winner", BOB},
                                     {"loser", Me()},
                                     {"text", Me() + "'s turn time is over."}});
    game->Advance();
  }
};

TEST_F(OnlineComeback, WhileTheConnectionComesBackTheBoardSaysSoAndHoldsThePlayersPresses) {
  EXPECT_FALSE(IsShown(LinkNotice::CAPTION));
  EXPECT_FALSE(Match().WhoSelects().waitingForOpponent);

  Push(RoomEventKind::Reconnecting, json::object(), 60);
  game->Advance();
  ASSERT_TRUE(IsShown(LinkNotice::CAPTION));
  EXPECT_EQ(TextOf(LinkNotice::TEXT), "Reconnecting\xe2\x80\xa6 60 s");
  EXPECT_TRUE(Match().WhoSelects().waitingForOpponent) << "nothing is played while the link is down";
  EXPECT_TRUE(Multi()->IsMyTurn()) << "the turn is still this player's";
  // The count goes on between the link's tries, and a try says how long is left.
  game->AdvanceSeconds(2.5);
  EXPECT_EQ(TextOf(LinkNotice::TEXT), "Reconnecting\xe2\x80\xa6 58 s");
  Push(RoomEventKind::Reconnecting, json::object(), 57);
  game->Advance();
  EXPECT_EQ(TextOf(LinkNotice::TEXT), "Reconnecting\xe2\x80\xa6 57 s");

  Push(RoomEventKind::Reconnected, json::object());
  game->Advance();
  EXPECT_FALSE(IsShown(LinkNotice::CAPTION));
  EXPECT_FALSE(Match().WhoSelects().waitingForOpponent);
  EXPECT_TRUE(Link().Of("stopGame").empty()) << "a dropped connection gives nothing up";
}

TEST_F(OnlineComeback, AnOpponentWhoIsAwayIsShownWithTheGraceLeftUntilBack) {
  Push(RoomEventKind::PlayerAway, {{"user", BOB}, {"graceMs", 45000}});
  game->Advance();
  ASSERT_TRUE(IsShown(LinkNotice::CAPTION));
  EXPECT_EQ(TextOf(LinkNotice::TEXT), "Bob is away\xe2\x80\xa6 45 s");
  EXPECT_FALSE(Match().WhoSelects().waitingForOpponent) << "this player may move meanwhile";
  game->AdvanceSeconds(10.5);
  EXPECT_EQ(TextOf(LinkNotice::TEXT), "Bob is away\xe2\x80\xa6 35 s");
  // A word about somebody else changes nothing.
  Push(RoomEventKind::PlayerBack, {{"user", "Cid#3"}});
  game->Advance();
  EXPECT_TRUE(IsShown(LinkNotice::CAPTION));
  Push(RoomEventKind::PlayerBack, {{"user", BOB}});
  game->Advance();
  EXPECT_FALSE(IsShown(LinkNotice::CAPTION));

  // Away when the match is decided: the line goes with the match.
  Push(RoomEventKind::PlayerAway, {{"user", BOB}, {"graceMs", 5000}});
  game->Advance();
  EXPECT_TRUE(IsShown(LinkNotice::CAPTION));
  AnnsTimeIsOver();
  EXPECT_FALSE(IsShown(LinkNotice::CAPTION));
}

TEST_F(OnlineComeback, TheTurnClockShowsTheServicesTimeAndWaitsForItsEndAtZero) {
  game->AdvanceSeconds(3.5);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "27");
  // Back after a drop: the service's clock has less left than this device counted.
  Push(RoomEventKind::MatchClock, {{"phase", "playing"}, {"turn", Me()}, {"turnLeftMs", 12400}, {"dueMs", 0}});
  game->Advance();
  EXPECT_EQ(TextOf("ClockTimeTxt"), "13");
  game->AdvanceSeconds(1);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "12");
  // The opponent's clock is not this player's.
  Push(RoomEventKind::MatchClock, {{"phase", "playing"}, {"turn", BOB}, {"turnLeftMs", 29000}, {"dueMs", 0}});
  game->Advance();
  EXPECT_EQ(TextOf("ClockTimeTxt"), "12");

  // At zero the device gives nothing up: the service ends the turn at its deadline.
  game->AdvanceSeconds(15);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "0");
  EXPECT_FALSE(Match().IsGameOver());
  EXPECT_TRUE(Link().Of("stopGame").empty());
  AnnsTimeIsOver();
  EXPECT_EQ(TextOf("TitleWinner"), "You Lost !");
  EXPECT_EQ(TextOf("MsgWinner"), "You didn't make a move!");
}

TEST_F(OnlineComeback, AMoveRefusedAsTooLateIsSaidInWordsAndWaitsForTheServicesEnd) {
  TileManager& board = *TileManager::Instance();
  Multi()->SendMove(board.TileAt(0, 3), board.TileAt(0, 4));
  ASSERT_EQ(Link().Of("sendMove").size(), 1u);
  Link().Answer("sendMove", 18);
  game->Advance();
  ASSERT_TRUE(IsShown(LinkNotice::CAPTION));
  EXPECT_EQ(TextOf(LinkNotice::TEXT), LinkNotice::TOO_LATE_TEXT);
  EXPECT_TRUE(Link().Of("stopGame").empty()) << "a late move is no resignation";
  EXPECT_FALSE(Match().IsGameOver());
  AnnsTimeIsOver();
  EXPECT_EQ(TextOf("TitleWinner"), "You Lost !");
  EXPECT_EQ(TextOf("MsgWinner"), LinkNotice::TOO_LATE_TEXT);
}

// A game closed in the middle of a fair match offers "Resume match" on its online screen while
// the match is kept on disk; taking it back rebuilds the match from the service's events, its
// own moves played again without being sent again, the player's presses held until the
// service's clock says where the match stands.
class KeptMatch : public FairMenuScene {
 protected:
  KeptMatch() : FairMenuScene("Someone else") {}
  MultiPlayerManager& Multi() { return *FairMenuScene::Multi(); }
  /// The match as kept: Ann's seat on the left, the army as it stands on this device.
  KeptSeat Kept() {
    KeptSeat kept{ROOM, ANN, "m1", 0, {}};
    for (const auto& piece : SoldierManager::Instance()->LocalPlayerList())
      if (piece && piece->CurrentTile()) kept.army.push_back(MultiPlayerManager::FairPieceOf(*piece));
    return kept;
  }
  RoomEvent Move(const std::string& sender, int fromColumn, int toColumn, const std::string& next) {
    RoomEvent move;
    move.kind = RoomEventKind::MoveCompleted;
    move.roomId = ROOM;
    move.sender = sender;
    move.nextTurn = next;
    move.move =
        json{{"oldTileRow", 0}, {"oldTileColumn", fromColumn}, {"newTileRow", 0}, {"newTileColumn", toColumn}}.dump();
    return move;
  }

  static constexpr const char* ANN = "Ann#638700000000000001";
};

TEST_F(KeptMatch, ResumeMatchTakesTheSeatBackAndRebuildsTheMatchWithoutSendingItsOwnMovesAgain) {
  ASSERT_TRUE(game->ClickWidget("MultiBtn"));
  EXPECT_FALSE(IsShown("Btn_ResumeMatch")) << "nothing is kept";
  ASSERT_TRUE(game->ClickWidget("Btn_MultiBack"));
  Link().kept = Kept();
  ASSERT_TRUE(game->ClickWidget("MultiBtn"));
  ASSERT_TRUE(IsShown("Btn_ResumeMatch"));
  ASSERT_TRUE(game->ClickWidget("Btn_ResumeMatch"));
  const auto asked = Link().Of("resume");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].room, ROOM);
  EXPECT_EQ(asked[0].body["user"], ANN);
  EXPECT_TRUE(Link().Of("connect").empty()) << "the token stands for the connect";
  EXPECT_EQ(Multi().Status(), "Resuming the match...");

  RoomEvent back = Link().Answer("resume");
  back.user = ANN;
  RoomEvent opened;
  opened.kind = RoomEventKind::MatchOpened;
  opened.roomId = ROOM;
  opened.fields = {{"matchId", "m1"}, {"left", ANN}, {"right", BOB}, {"turnTime", 30}};
  Link().Push(opened);
  Link().Push(Started(ANN, BOB));
  // Ann's own step, Bob's answer, and the clock: Ann to move, 20 s left there.
  Link().Push(Move(ANN, 3, 4, BOB));
  Link().Push(Move(BOB, 8, 7, ANN));
  RoomEvent clock;
  clock.kind = RoomEventKind::MatchClock;
  clock.roomId = ROOM;
  clock.fields = {{"phase", "playing"}, {"turn", ANN}, {"turnLeftMs", 20000}, {"dueMs", 0}};
  Link().Push(clock);
  game->Advance();
  EXPECT_TRUE(Link().Of("commitArmy").empty()) << "the army was committed before the game was closed";
  ASSERT_TRUE(game->StepUntil(600, [] { return GameManager::Instance() && Globals::IS_IN_GAME; }));
  EXPECT_TRUE(Multi().IsRebuilding());
  EXPECT_TRUE(GameManager::Instance()->WhoSelects().waitingForOpponent) << "the player waits for the rebuild";
  EXPECT_EQ(Time().timeScale, MultiPlayerManager::REBUILD_TIME_SCALE);

  ASSERT_TRUE(game->StepUntil(1500, [&] { return !Multi().IsRebuilding(); }));
  EXPECT_TRUE(Link().Of("sendMove").empty()) << "Ann's own move is not sent a second time";
  TileManager& board = *TileManager::Instance();
  ASSERT_NE(board.TileAt(0, 4)->Soldier(), nullptr) << "Ann's zombie stands where she moved it";
  EXPECT_EQ(board.TileAt(0, 3)->Soldier(), nullptr);
  ASSERT_NE(board.TileAt(0, 7)->Soldier(), nullptr) << "and Bob's where he moved his";
  EXPECT_EQ(board.TileAt(0, 8)->Soldier(), nullptr);
  EXPECT_TRUE(Multi().IsMyTurn());
  EXPECT_FALSE(GameManager::Instance()->WhoSelects().waitingForOpponent);
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_EQ(Globals::Instance()->StageObject("ClockTimeTxt")->GetComponent<Text>()->GetText(), "20");
  EXPECT_EQ(Multi().RealUsername(), "Ann") << "the seat's name, not this window's";
}

TEST_F(KeptMatch, AKeptMatchThatDoesNotFitThisDevicesArmyIsNotRebuilt) {
  KeptSeat kept = Kept();
  kept.army[0].rank = kept.army[0].rank == 5 ? 6 : 5;  // another army was committed
  Link().kept = kept;
  Multi().ResumeMatch();
  Link().Answer("resume").user = ANN;
  RoomEvent opened;
  opened.kind = RoomEventKind::MatchOpened;
  opened.roomId = ROOM;
  opened.fields = {{"matchId", "m1"}, {"left", ANN}, {"right", BOB}};
  Link().Push(opened);
  game->Advance();
  EXPECT_EQ(Multi().CurrentPhase(), MultiPlayerManager::Phase::Idle);
  EXPECT_EQ(Multi().Status(),
            "The match cannot be resumed: the army on this device is not the one it was played with.");
  EXPECT_TRUE(Link().Of("commitArmy").empty());
  EXPECT_FALSE(Multi().IsRebuilding());
}

}  // namespace
}  // namespace horde
