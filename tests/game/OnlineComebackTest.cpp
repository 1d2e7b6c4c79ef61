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
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "multiplayer/LinkNotice.h"
#include "multiplayer/MultiPlayerManager.h"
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

class OnlineComeback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
    PreferenceStore::Shared().SetString("Username", "Ann");
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = 0.02;
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance();
    if (SoldierManager::Instance()->LocalPlayerList().empty()) SoldierManager::Instance()->LoadStrategy();
    Globals::IS_SINGLE_PLAYER = false;
    ASSERT_NE(Multi(), nullptr);
    PlayFairMatchAsCreator();
  }
  void TearDown() override {
    game.reset();
    Globals::IS_SINGLE_PLAYER = true;
    Globals::IS_IN_GAME = false;
  }

  MultiPlayerManager* Multi() { return MultiPlayerManager::Instance(); }
  RecordingRoomLink& Link() { return *static_cast<RecordingRoomLink*>(Multi()->Link()); }
  GameManager& Match() { return *GameManager::Instance(); }
  std::string TextOf(const char* name) {
    return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText();
  }
  bool IsShown(const char* name) { return Globals::Instance()->StageObject(name)->ActiveInHierarchy(); }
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
    json layout = json::array();
    for (const ArmyEntry& entry : army)
      layout.push_back(std::to_string(entry.row) + "," + std::to_string(entry.column));
    RoomEvent started;
    started.kind = RoomEventKind::GameStarted;
    started.roomId = ROOM;
    started.sender = Me();
    started.nextTurn = Me();
    started.fields = {
        {"armies", json::array({{{"user", Me()}, {"layout", layout}}, {{"user", BOB}, {"layout", layout}}})}};
    Link().Push(started);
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

  std::vector<ArmyEntry> army;
  std::string error;
  std::unique_ptr<HeadlessGame> game;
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

}  // namespace
}  // namespace horde
