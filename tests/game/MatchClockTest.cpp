// The online turn clock of the local player and the online start of a match, with the
// opponent's army left out: the clock only asks whose turn it is.

#include "MatchFixture.h"

#include <algorithm>
#include <vector>

#include "multiplayer/MultiPlayerManager.h"
#include "platform/headless/RecordingRoomLink.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/SoundManager.h"

namespace horde {
namespace {

// Runs the online match scene without a service: StartOnline seats the local player, and a test
// then plays the service's part by pushing RoomEvents into the recording link. StartOnline comes
// first in every test that needs an online match, because Multi(), Manager() and Ended() work on
// what it sets up.
class MatchClock : public MatchFixture {
 protected:
  /// An online match scene with the local player on `side` (LeftSide moves first).
  void StartOnline(GameSide side) {
    game.reset();  // one engine at a time
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = 0.02;
    ASSERT_TRUE(game->LoadScene("Rules_Scene"));
    game->Advance();
    // The manager is made while the Rules scene is open and marked to outlive it, so that it is
    // still there when Game_Scene loads and replaces that scene.
    auto& object = game->GetEngine().CreateObject("MultiPlayerManager");
    auto& multi = object.AddComponent<MultiPlayerManager>();
    DontDestroyOnLoad(object);
    multi.playerSide = side;
    multi.username = "Ann#1";
    multi.realUsername = "Ann";
    multi.realEnemyUsername = "Bob";
    // Both values belong to the engine made above and are set before Game_Scene loads, so the
    // match starts as an online one. The left side has the first turn whichever side is local.
    Globals::IS_SINGLE_PLAYER = false;
    GameManager::CURRENT_TURN = GameSide::LeftSide;
    game->GetEngine().LoadScene("Game_Scene");
    game->Advance(2);
    ASSERT_NE(GameManager::Instance(), nullptr);
    // Room "7" is the id that the pushed MatchEnded events carry, and "Bob#2" is the opponent's
    // full name as those events spell it.
    multi.PlayMatchOf("7", "Bob#2");
  }
  MultiPlayerManager& Multi() { return *MultiPlayerManager::Instance(); }
  /// The service's verdict on the match.
  void Ended(const std::string& winner, const std::string& text) {
    // The winner is given by full name, such as "Ann#1", not by side. The event is pushed and then
    // one Advance lets the game take it in, so a test can read the result screen as soon as this
    // returns.
    RoomEvent ended;
    ended.kind = RoomEventKind::MatchEnded;
    ended.roomId = "7";
    ended.fields =
        nlohmann::json::object({{"end", "resigned"}, {"verdict", "asPlayed"}, {"winner", winner}, {"text", text}});
    RecordingRoomLink::Last()->Push(ended);
    game->Advance();
  }
};

TEST_F(MatchClock, TheFirstPlayerSeesTheCountdownTicksAndTheServicesEndAfterZero) {
  StartOnline(GameSide::LeftSide);
  // The starting text is read from the scene instead of being written here. The two checks that
  // follow stand at 0.9 and 1.1 seconds, on either side of the first change to 29.
  const std::string fromScene = TextOf("ClockTimeTxt");
  game->AdvanceSeconds(0.9);
  EXPECT_EQ(TextOf("ClockTimeTxt"), fromScene) << "the first second keeps the scene's text";
  game->AdvanceSeconds(0.2);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "29");

  // Recording restarts at about 1.1 seconds, and 40 more run well past the 30 of the turn, so the
  // list holds the whole run of ticks and would also show one sounded after zero.
  std::vector<std::string> ticks;
  game->Sounds().Clear();
  game->AdvanceSeconds(40);
  for (auto& sound : game->Sounds().Events())
    if (sound.clip == "clockTickOne" || sound.clip == "clockTickTwo") ticks.push_back(sound.clip);
  // The size must hold before the loop: with 11 ticks, i stops at 10 and the unsigned 10 - i
  // cannot wrap. Index 0 is second 10, even, so clockTickTwo; index 1 is second 9, clockTickOne.
  ASSERT_EQ(ticks.size(), 11u) << "10, 9, ..., 0";
  for (std::size_t i = 0; i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i], (10 - i) % 2 == 1 ? "clockTickOne" : "clockTickTwo") << "second " << 10 - i;
  // The service ends the turn on its own clock (a move still on its way may beat it there):
  // this game sends nothing that would end the opponent's match, and waits for the verdict.
  const RecordingRoomLink& link = *RecordingRoomLink::Last();
  EXPECT_TRUE(link.Of("sendMove").empty());
  EXPECT_TRUE(link.Of("stopGame").empty());
  EXPECT_FALSE(Manager().IsGameOver()) << "the end is the service's";
  RoomEvent ended;
  ended.kind = RoomEventKind::MatchEnded;
  ended.roomId = "7";
  ended.fields = nlohmann::json::object({{"end", "timeOver"},
                                         {"verdict", "asPlayed"},
                                         {"winner", "Bob#2"},
                                         {"loser", "Ann#1"},
                                         {"text", "Ann#1's turn time is over."}});
  RecordingRoomLink::Last()->Push(ended);
  game->Advance();
  ASSERT_TRUE(Manager().IsGameOver());
  EXPECT_EQ(TextOf("TitleWinner"), "You Lost !");
  // The loser reads a message addressed to them, not the service's text about "Ann#1".
  EXPECT_EQ(TextOf("MsgWinner"), "You didn't make a move!");
}

// The left side is to move and the local player sits on the right, so no local turn is running and
// the display holds.
TEST_F(MatchClock, TheSecondPlayerSeesThirtyUntilTheOpponentHasMoved) {
  StartOnline(GameSide::RightSide);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "30");
  game->AdvanceSeconds(5);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "30");
  EXPECT_FALSE(Manager().IsGameOver());
}

TEST_F(MatchClock, AMoveWithTimeLeftBringsTheDisplayBackToThirty) {
  StartOnline(GameSide::LeftSide);
  // After 18.5 seconds 18 whole seconds are gone, and 30 - 18 leaves 12.
  game->AdvanceSeconds(18.5);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "12");
  Manager().PassTurn(nullptr, nullptr);
  EXPECT_FALSE(Multi().IsMyTurn());
  game->AdvanceSeconds(1);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "30");
  // Longer than a whole turn: the opponent's time neither moves this display nor ends the match
  // here.
  game->AdvanceSeconds(40);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "30");
  EXPECT_FALSE(Manager().IsGameOver());
}

TEST_F(MatchClock, TheClockIsLabelledAndTurnsRedForItsLastTenSeconds) {
  StartOnline(GameSide::LeftSide);
  auto colour = [] { return Globals::Instance()->StageObject("ClockTimeTxt")->GetComponent<Text>()->color; };
  // The label is found by position, so it must stay the first child of ClockDisplay.
  auto* label = Globals::Instance()->StageObject("ClockDisplay")->Children().front()->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "Time left");
  struct Case {
    double at;  // seconds of the turn gone
    const char* shown;
    bool red;
  };
  // Each case gives time since the turn began, so only the difference is advanced: 18.5, then 1, 1
  // and 9 seconds. The half seconds keep every reading clear of the moment the number changes; red
  // begins between 11 and 10.
  double gone = 0;
  for (const Case& c :
       {Case{18.5, "12", false}, Case{19.5, "11", false}, Case{20.5, "10", true}, Case{29.5, "1", true}}) {
    game->AdvanceSeconds(c.at - gone);
    gone = c.at;
    EXPECT_EQ(TextOf("ClockTimeTxt"), c.shown);
    EXPECT_EQ(colour() == GameView::RedColor.ToColor(), c.red) << c.shown;
  }
  Manager().PassTurn(nullptr, nullptr);
  game->AdvanceSeconds(1);
  EXPECT_EQ(TextOf("ClockTimeTxt"), "30");
  EXPECT_EQ(colour(), Color{}) << "a new turn starts white again";
}

TEST_F(MatchClock, AnOnlineStartCannotBeResetNorAMoveTakenBackAndLeavesTheIndicatorAlone) {
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide}) {
    SCOPED_TRACE(MatchEvents::SideName(side));
    StartOnline(side);
    EXPECT_FALSE(IsShown("ResetBtn"));
    EXPECT_FALSE(IsShown("TakeBackBtn"));
    EXPECT_FALSE(IsShown("TakeBackTxt"));
    EXPECT_STREQ(Manager().TakeBackRefusal(), GameManager::TAKE_BACK_ONLINE);
    EXPECT_FALSE(Manager().TakeBack());
    // Unlike ResetBtn, which is hidden, this button is checked for being unable to take a press.
    auto* resetWin = Globals::Instance()->StageObject("ResetWinBtn")->GetComponent<Button>();
    ASSERT_NE(resetWin, nullptr);
    EXPECT_FALSE(resetWin->Interactable());
    EXPECT_TRUE(IsShown("ClockDisplay"));
    EXPECT_EQ(TextOf("TitleGame"), "Multi Player");
    // The names follow the seats and appear without the "#1" and "#2" of the full names.
    EXPECT_EQ(TextOf("LeftSideNameTxt"), side == GameSide::LeftSide ? "Ann" : "Bob");
    EXPECT_EQ(TextOf("RightSideNameTxt"), side == GameSide::LeftSide ? "Bob" : "Ann");
    EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
  }
}

TEST_F(MatchClock, ThePauseWindowLeavesNoPlaceForTheRestartItLacksOnline) {
  // The room under the lowest shown control of each screen, single player and online.
  auto spaceUnder = [&](const std::string& screen) {
    // Canvas y grows downwards, so a control's lower edge is y + h and the largest one is the
    // lowest. Starting from the window's top, a screen with no shown control would give the
    // window's full height.
    const Rect window = Globals::Instance()->StageObject("PauseWindow")->GetComponent<Widget>()->CanvasRect();
    float lowest = window.y;
    for (SceneObject* child : Globals::Instance()->StageObject(screen)->Children()) {
      // Hidden controls are passed over, which keeps the absent restart button from counting
      // online.
      if (!child->ActiveSelf()) continue;
      const Rect r = child->GetComponent<Widget>()->CanvasRect();
      EXPECT_GE(r.y, window.y) << child->Name();
      EXPECT_LE(r.y + r.h, window.y + window.h) << child->Name() << " inside the window";
      lowest = std::max(lowest, r.y + r.h);
    }
    return window.y + window.h - lowest;
  };
  // Collects four margins, pause and options for each kind of match; the single-player pause
  // screen comes first and is the measure for the rest.
  std::vector<float> spaces;
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "single player");
    if (online)
      StartOnline(GameSide::LeftSide);
    else
      ASSERT_TRUE(StartMatch(3));
    ASSERT_TRUE(game->ClickWidget("PauseBtn"));
    EXPECT_EQ(IsShown("ResetBtn"), !online);
    spaces.push_back(spaceUnder("ScreenPause"));
    ASSERT_TRUE(game->ClickWidget("Btn_Settings"));
    spaces.push_back(spaceUnder("ScreenOptions"));
    ASSERT_TRUE(game->ClickWidget("Btn_OptionsBack"));
    EXPECT_EQ(TextOf("TitlePause"), "Game Paused");
  }
  for (float space : spaces) EXPECT_NEAR(space, spaces.front(), 1) << "the same margin under every screen";
}

TEST_F(MatchClock, TheWinnerIsTheSideOfTheLocalPlayerOnline) {
  StartOnline(GameSide::RightSide);
  // The rules' end on this device waits for the service, which names the winner.
  Manager().WinGame(GameSide::RightSide, "flag");
  EXPECT_FALSE(Manager().IsGameOver());
  // "Ann#1" is the local player's full name, so the verdict reads as a win from the right side
  // too, and "Bob#2" in the text is shown as "Bob".
  Ended("Ann#1", "Bob#2's flag was captured.");
  EXPECT_EQ(TextOf("TitleWinner"), "You Won !");
  EXPECT_EQ(TextOf("MsgWinner"), "Bob's flag was captured.");
}

}  // namespace
}  // namespace horde
