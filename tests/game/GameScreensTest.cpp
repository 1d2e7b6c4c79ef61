// The match's own screens driven as a player drives them: the pause, settings and result
// windows through their buttons and Escape, the volume sliders, and the information bubble of
// a piece held still.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "match/GameManager.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/input/Input.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ReplayShelf.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"
#include "presentation/SoundManager.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

// Drives a running match through its windows and the information bubble, then compares the screen
// state, the time scale and what is visible. SetUp starts a match for each test of the fixture,
// and tests that need a clean state again start another. Do plays single button or key steps,
// while Hold and Release play a long press in two halves, so that a test can look or act in
// between. Pause, settings and result share the time scale: 0 freezes a single-player match, and
// leaving the window has to set it back to 1. The last two tests load the match scene themselves,
// without the fixture.
class GameScreensTest : public MatchFixture {
 protected:
  void SetUp() override {
    // Volumes are kept in the shared store, so one test's slider setting would otherwise reach the
    // next test's match.
    PreferenceStore::Shared().DeleteAll();
    ASSERT_TRUE(StartMatch(7));
  }
  // A press on a widget, or a key when the name starts with "key:".
  void Do(const std::string& step) {
    // Escape is the one key known here; every other step is taken as a widget name. A failed click
    // ends only this helper, and the test goes on to its own checks.
    if (step == "key:Escape")
      game->PressKey(Key::Escape);
    else
      ASSERT_TRUE(game->ClickWidget(step)) << step << " is not shown";
  }
  bool PauseButtonClickable() {
    return Globals::Instance()->StageObject("PauseBtn")->GetComponent<Button>()->Interactable();
  }
  Rect BubbleRect() { return Globals::Instance()->StageObject("InfoBubble")->GetComponent<Widget>()->CanvasRect(); }
  Vector2 CanvasPointOf(const Vector3& p) { return game->GetEngine().GetCamera().WorldToCanvas({p.x, p.y}); }
  Vector2 CanvasPointOf(const PlayerSoldier& piece) { return CanvasPointOf(piece.Object().Position()); }
  /// Presses the piece and holds the press still for `seconds`; the press stays held.
  void Hold(const PlayerSoldier& piece, double seconds) {
    // The position is read at the moment of the press, so a piece that was just moved is pressed
    // where it stands now. Each Hold needs a release afterwards, or the next press would not begin
    // a new one.
    const Vector3 p = piece.Object().Position();
    game->PressWorld({p.x, p.y});
    game->AdvanceSeconds(seconds);
  }
  void Release(const PlayerSoldier& piece) {
    const Vector3 p = piece.Object().Position();
    game->ReleaseWorld({p.x, p.y});
  }
  // Needs at least one local piece, because front() on an empty list is undefined.
  PlayerSoldier* LocalPiece() { return Soldiers().LocalPlayerList().front().Get(); }
  PlayerSoldier* EnemyPiece() {
    // Skips emptied entries and pieces that are not zombies, since the death test needs a Zombie
    // to run its Die sequence. The result is null if none is left, so callers check it.
    for (auto& piece : Soldiers().EnemyList())
      if (piece && dynamic_cast<Zombie*>(piece.Get())) return piece.Get();
    return nullptr;
  }
};

// One row: the steps played from a new match, followed by everything that must hold after the last
// of them.
struct GameStep {
  std::vector<std::string> steps;
  GameScreens screen;
  double timeScale;
  bool windowShown;
  std::string title;  // "TitlePause" while the window shows
  bool pauseScreenShown;
  bool optionsShown;
};

// Follow one row: pausing stops time under the title "Game Paused", settings change only the title
// and the inner screen, and back restores the first title with time still at 0. Resume ends in
// InGame, which is not the Default state of a new match.
TEST_F(GameScreensTest, PauseSettingsBackResumeAndResetLeaveTheScreensAndTimeAsTheyShould) {
  const std::vector<GameStep> table = {
      {{}, GameScreens::Default, 1, false, "", false, false},
      {{"PauseBtn"}, GameScreens::Pause, 0, true, "Game Paused", true, false},
      {{"PauseBtn", "Btn_Settings"}, GameScreens::Options, 0, true, "Settings", false, true},
      {{"PauseBtn", "Btn_Settings", "Btn_OptionsBack"}, GameScreens::Pause, 0, true, "Game Paused", true, false},
      {{"PauseBtn", "Btn_Resume"}, GameScreens::InGame, 1, false, "", false, false},
      // A restart resumes the match and leaves the screen state as it was.
      {{"PauseBtn", "ResetBtn"}, GameScreens::Pause, 1, false, "", false, false},
      // ...so the next Escape pauses the restarted match at once.
      {{"PauseBtn", "ResetBtn", "key:Escape"}, GameScreens::Pause, 0, true, "Game Paused", true, false},
      {{"key:Escape"}, GameScreens::Pause, 0, true, "Game Paused", true, false},
      {{"key:Escape", "Btn_Settings", "key:Escape"}, GameScreens::Pause, 0, true, "Game Paused", true, false},
      {{"key:Escape", "key:Escape"}, GameScreens::InGame, 1, false, "", false, false},
  };
  for (const auto& row : table) {
    std::string path;
    for (auto& step : row.steps) path += step + " ";
    SCOPED_TRACE("steps: " + path);
    // A row may end paused or in the settings, so the next one needs a new match.
    ASSERT_TRUE(StartMatch(7));
    for (auto& step : row.steps) Do(step);
    EXPECT_EQ(Manager().currentScreen, row.screen);
    EXPECT_EQ(Time().timeScale, row.timeScale);
    EXPECT_EQ(IsShown("PauseWindow"), row.windowShown);
    if (row.windowShown) {
      EXPECT_EQ(TextOf("TitlePause"), row.title);
    }
    // An inner screen may stay switched on inside a closed window, so it counts as shown only
    // together with the window.
    EXPECT_EQ(IsShown("ScreenPause") && row.windowShown, row.pauseScreenShown);
    EXPECT_EQ(IsShown("ScreenOptions") && row.windowShown, row.optionsShown);
    // The window, the pause button and IsPaused must agree: an open window means paused and a dead
    // button.
    EXPECT_EQ(PauseButtonClickable(), !row.windowShown);
    EXPECT_EQ(Manager().IsPaused(), row.windowShown);
  }
}

TEST_F(GameScreensTest, QuitFromThePauseScreenReturnsToTheMenuWithTimeRunning) {
  Do("PauseBtn");
  Do("Btn_Quit");
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Main_Scene"; }));
  // Pausing set the scale to 0, and it has to be undone on the way out or the menu would stand
  // still.
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_FALSE(Globals::IS_IN_GAME);
}

TEST_F(GameScreensTest, SinglePlayerPauseHoldsAWaitingComputerMoveUntilResume) {
  // The pause must come while the computer's move is still waiting, so a match in exactly that
  // state is looked for.
  ASSERT_TRUE(StartMatchWhere([&] { return Manager().IsPcPlaying(); }));
  Do("PauseBtn");
  const GameSide turn = GameManager::CURRENT_TURN;
  // With the time scale at 0 no game time passes, so even 300 steps must not bring the move. Once
  // resumed, it has to come within 600.
  game->Advance(300);
  EXPECT_TRUE(Manager().IsPcPlaying()) << "the computer waits while paused";
  EXPECT_EQ(GameManager::CURRENT_TURN, turn);
  Do("Btn_Resume");
  ASSERT_TRUE(game->StepUntil(600, [&] { return !Manager().IsPcPlaying(); }));
  EXPECT_NE(GameManager::CURRENT_TURN, turn);
}

// The other player's match cannot be stopped, so here IsPaused means that the window is open and
// not that time stands still.
TEST_F(GameScreensTest, OnlineThePauseWindowOpensButTheMatchGoesOn) {
  Globals::IS_SINGLE_PLAYER = false;
  Do("PauseBtn");
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_TRUE(Manager().IsPaused());
  EXPECT_FALSE(PauseButtonClickable());
  Do("Btn_Resume");
  EXPECT_TRUE(PauseButtonClickable());
}

TEST_F(GameScreensTest, OnceDecidedPauseAndResumeDoNothingAndTheResultWindowLeadsOn) {
  // The result is declared directly, which spares playing a whole match to its end.
  Manager().WinGame(LocalSide());
  game->Advance();
  EXPECT_EQ(Time().timeScale, 0);
  // The pause button is not covered by the result window: it shows as unclickable, and pressing
  // it, or Escape, changes nothing.
  EXPECT_FALSE(PauseButtonClickable());
  const int buttonSounds = game->Sounds().Count("buttonPress");
  // Do requires the click to reach the widget, so this passes although the button is dead. The
  // unchanged sound count is what shows that nothing reacted.
  Do("PauseBtn");
  EXPECT_EQ(game->Sounds().Count("buttonPress"), buttonSounds) << "a dead button makes no sound";
  game->PressKey(Key::Escape);
  // With the pause window closed there is no Resume button to press, so the change of state that
  // resuming makes is requested directly.
  Manager().ChangeGameState(GameScreens::InGame);
  EXPECT_EQ(Time().timeScale, 0) << "a decided match stays frozen";
  EXPECT_FALSE(IsShown("PauseWindow"));
  Do("ResetWinBtn");
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_FALSE(IsShown("WinWindow"));
  EXPECT_TRUE(PauseButtonClickable());
  // The new match can be paused again, by its button and by Escape.
  Do("PauseBtn");
  EXPECT_EQ(Time().timeScale, 0);
  // Resuming first makes the Escape that follows open the window again instead of closing it.
  Do("Btn_Resume");
  game->PressKey(Key::Escape);
  EXPECT_EQ(Manager().currentScreen, GameScreens::Pause);
}

TEST_F(GameScreensTest, VolumeSlidersStoreAtOnceAndTheNextMatchStartsWithThem) {
  Do("PauseBtn");
  Do("Btn_Settings");
  auto* music = Globals::Instance()->StageObject("MusicSlider")->GetComponent<Slider>();
  const Rect r = music->CanvasRect();
  // A click halfway along the slider's width stands for the value 0.5.
  game->ClickScreen(game->GetEngine().GetCamera().CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h / 2}));
  // The fallback of -1 lies outside the slider's range, so a value that was never stored cannot
  // pass for 0.5.
  EXPECT_NEAR(PreferenceStore::Shared().GetFloat("Music", -1), 0.5f, 0.01f);
  EXPECT_NEAR(SoundManager::Instance()->Music()->Volume(), 0.5f, 0.01f);
  ASSERT_TRUE(StartMatch(7));
  // The slider is looked up again because the new match has its own stage objects, and the earlier
  // pointer may no longer be valid.
  EXPECT_NEAR(Globals::Instance()->StageObject("MusicSlider")->GetComponent<Slider>()->Value(), 0.5f, 0.01f);
}

TEST_F(GameScreensTest, AHeldOwnPieceShowsItsBubbleBesideItUntilTheRelease) {
  PlayerSoldier* piece = LocalPiece();
  ASSERT_NE(piece, nullptr);
  const Vector2 at = CanvasPointOf(*piece);
  // The time a press needs to open the bubble lies between this 0.2 seconds and the 0.4 used next.
  Hold(*piece, 0.2);
  Release(*piece);
  EXPECT_FALSE(IsShown("InfoBubble")) << "a short press is a click";
  Hold(*piece, 0.4);
  ASSERT_TRUE(IsShown("InfoBubble"));
  EXPECT_TRUE(Manager().IsDescriptionOpen());
  EXPECT_EQ(TextOf("InfoTitleTxt"), piece->SoldierName());
  EXPECT_EQ(TextOf("RankInfoTxt"), std::to_string(piece->Rank()));
  EXPECT_EQ(TextOf("DescriptionInfoTxt"), piece->Description());
  EXPECT_EQ(PictureOf("SoldierImg"), piece->Sprite());
  EXPECT_EQ(game->Sounds().Count("description"), 1);
  const Rect bubble = BubbleRect();
  // The bubble opens towards the middle of the board with a gap of 70. For a left-side piece at x
  // = 300 its left edge is at 370, and 370 - 70 gives 300 again; for the right side its right edge
  // is used.
  const float nearEdge = piece->CurrentSide() == GameSide::LeftSide ? bubble.x - 70 : bubble.x + bubble.w + 70;
  EXPECT_NEAR(nearEdge, at.x, 1);
  // Centred on the piece's height, kept inside the canvas.
  EXPECT_NEAR(bubble.y, std::clamp(at.y - bubble.h / 2, 0.f, 720 - bubble.h), 1);
  // Held on, it stays open and is not opened again.
  game->AdvanceSeconds(4);
  EXPECT_TRUE(IsShown("InfoBubble")) << "open as long as the press is held";
  EXPECT_EQ(game->Sounds().Count("description"), 1);
  Release(*piece);
  EXPECT_FALSE(IsShown("InfoBubble")) << "the release closes it";
  EXPECT_FALSE(Manager().IsDescriptionOpen());
}

// The side gives the preferred direction, and the room left on the canvas can reverse it. The
// table therefore places pieces of both sides at the near and the far edge, and in the top and
// bottom rows where the bubble is shifted but the tail must not be.
TEST_F(GameScreensTest, TheBubbleStandsBesideItsPieceWithItsTailPointingAtIt) {
  struct Case {
    const char* why;
    GameSide side;
    int row, column;
    bool bubbleRight;  // the bubble lies right of the piece, its tail on its left edge
  };
  const Case cases[] = {
      {"the top row, towards the middle", GameSide::LeftSide, 0, 0, true},
      {"the bottom row: the tail stays level with the piece", GameSide::LeftSide, 8, 3, true},
      {"no room on the right: the other way", GameSide::LeftSide, 4, 11, false},
      {"the other side, towards the middle", GameSide::RightSide, 0, 11, false},
      {"the other side, bottom row, no room on the left", GameSide::RightSide, 8, 0, true},
  };
  const Vector3 first = TileManager::Instance()->TileAt(0, 0)->Position();
  const Vector3 second = TileManager::Instance()->TileAt(0, 1)->Position();
  // Two neighbouring tile centres are one tile apart on the canvas, so half that distance is how
  // far the tail's tip may be from the piece's centre.
  const float halfTile = (CanvasPointOf(first) - CanvasPointOf(second)).Length() / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PlayerSoldier* piece = Soldiers().ListOfSide(c.side).front().Get();
    ASSERT_NE(piece, nullptr);
    // A concealed opponent opens no bubble, so the piece is revealed first; the next test depends
    // on the same call.
    piece->CoverSoldier();
    // The piece and whatever stood there change places, so the press finds the piece.
    Tile* to = TileManager::Instance()->TileAt(c.row, c.column);
    // The other piece goes first, while CurrentTile still names the tile that is about to become
    // free. In the reverse order both pieces would end on the same tile.
    for (PlayerSoldier* other : AllPieces())
      if (other != piece && other->CurrentTile() == to) other->PlaceAt(*piece->CurrentTile());
    piece->PlaceAt(*to);
    Hold(*piece, 0.4);
    ASSERT_TRUE(IsShown("InfoBubble"));
    const Vector2 at = CanvasPointOf(*piece);
    const Rect bubble = BubbleRect();
    EXPECT_GE(bubble.x, 0);
    EXPECT_LE(bubble.x + bubble.w, 1280);
    EXPECT_EQ(bubble.x > at.x, c.bubbleRight) << "the bubble never covers its piece";
    EXPECT_EQ(IsShown("InfoTailLeft"), c.bubbleRight);
    EXPECT_EQ(IsShown("InfoTailRight"), !c.bubbleRight);
    const Rect tail = Globals::Instance()
                          ->StageObject(c.bubbleRight ? "InfoTailLeft" : "InfoTailRight")
                          ->GetComponent<Widget>()
                          ->CanvasRect();
    // The base is the tail's edge on the bubble's side and the tip the edge towards the piece.
    // With the bubble on the right, a tail at x = 360 and 20 wide has its tip at 360 and its base
    // at 380.
    const float base = c.bubbleRight ? tail.x + tail.w : tail.x, tip = c.bubbleRight ? tail.x : tail.x + tail.w;
    // The base has to lie strictly inside the bubble, otherwise a gap could show between the two.
    EXPECT_GT(base, bubble.x) << "the tail grows out of the bubble";
    EXPECT_LT(base, bubble.x + bubble.w);
    EXPECT_LE(std::abs(tip - at.x), halfTile) << "its tip reaches the piece's tile";
    // The bubble may be pushed up or down to stay on the canvas, so the tail is measured against
    // the piece and not against the bubble's middle.
    EXPECT_NEAR(tail.y + tail.h / 2, at.y, 1) << "level with the piece";
    Release(*piece);
    EXPECT_FALSE(IsShown("InfoBubble"));
  }
}

TEST_F(GameScreensTest, AConcealedOpponentShowsNothingARevealedOneShowsItsBubble) {
  PlayerSoldier* enemy = EnemyPiece();
  ASSERT_NE(enemy, nullptr);
  // Without this the first half could pass for a piece that was never concealed.
  ASSERT_TRUE(enemy->IsHidden());
  Hold(*enemy, 0.5);
  EXPECT_FALSE(IsShown("InfoBubble"));
  Release(*enemy);
  enemy->CoverSoldier();
  Hold(*enemy, 0.5);
  EXPECT_TRUE(IsShown("InfoBubble"));
  EXPECT_EQ(TextOf("InfoTitleTxt"), enemy->SoldierName());
  Release(*enemy);
}

TEST_F(GameScreensTest, ADeathClosesTheBubbleAndAResetLetsItOpenAgain) {
  PlayerSoldier* held = LocalPiece();
  Hold(*held, 0.5);
  ASSERT_TRUE(IsShown("InfoBubble"));
  auto* zombie = dynamic_cast<Zombie*>(EnemyPiece());
  ASSERT_NE(zombie, nullptr);
  // Starts the death without a battle, so the flag that marks it as running is set by hand before
  // the sequence begins. The dying zombie is not the held piece: a death anywhere closes the
  // bubble.
  zombie->isDieRunning = true;
  zombie->StartSequence(zombie->Die());
  game->Advance();
  EXPECT_FALSE(IsShown("InfoBubble")) << "closed though the press is still held";
  EXPECT_FALSE(Manager().IsDescriptionOpen());
  Release(*held);

  // A reset while a bubble is open: its piece goes, and the bubble is closed first.
  game->AdvanceSeconds(4);
  Hold(*LocalPiece(), 0.5);
  ASSERT_TRUE(Manager().IsDescriptionOpen());
  Manager().ResetMatch();
  game->Advance(2);
  EXPECT_FALSE(Manager().IsDescriptionOpen());
  EXPECT_FALSE(IsShown("InfoBubble"));
  // The held piece went with the reset, so its position must not be read for the release, and a
  // fixed point serves instead.
  game->ReleaseWorld({0, 0});
  // The list is asked again because the reset replaced the pieces.
  Hold(*LocalPiece(), 0.5);
  EXPECT_TRUE(IsShown("InfoBubble")) << "a bubble opens again after the reset";
  Release(*LocalPiece());
}

TEST_F(GameScreensTest, ABubbleHeldIntoThePauseClosesOnTheReleaseAndLeavesTheButtonsPressable) {
  PlayerSoldier* piece = LocalPiece();
  Hold(*piece, 0.5);
  ASSERT_TRUE(IsShown("InfoBubble"));
  // Where a held piece near the board's middle puts it: over the pause window's buttons.
  Globals::Instance()->StageObject("InfoBubble")->GetComponent<Widget>()->rect = {400, 180, 420, 360};
  // Escape is used because the pointer is still busy holding the piece.
  Do("key:Escape");
  ASSERT_EQ(Manager().currentScreen, GameScreens::Pause);
  EXPECT_TRUE(IsShown("InfoBubble")) << "still held";
  // A release that waited for game time would never be handled here, since the pause has set the
  // scale to 0.
  Release(*piece);
  EXPECT_FALSE(IsShown("InfoBubble")) << "the release closes it though game time stands still";
  Do("Btn_Resume");
  EXPECT_EQ(Manager().currentScreen, GameScreens::InGame);
  EXPECT_EQ(Time().timeScale, 1);
}

// Checks two points that fix the whole mapping: the camera's centre gives (0,0), and the top left
// corner of the 1280 x 720 canvas gives (-640,-360), so y grows downwards.
TEST(GameScreenPosition, IsThePositionOnTheCanvasRelativeToItsCentre) {
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Game_Scene"));
  auto& object = game.GetEngine().CreateObject("Probe");
  const Camera& camera = game.GetEngine().GetCamera();
  object.SetPosition({camera.center.x, camera.center.y, 0});
  auto* canvas = Globals::Instance()->StageObject("Canvas")->GetComponent<Widget>();
  const Vector3 centre = GameManager::GetScreenPosition(object, *canvas, camera);
  EXPECT_NEAR(centre.x, 0, 0.5f);
  EXPECT_NEAR(centre.y, 0, 0.5f);
  const Vector2 corner = camera.ScreenToWorld({0, 0});
  object.SetPosition({corner.x, corner.y, 0});
  const Vector3 topLeft = GameManager::GetScreenPosition(object, *canvas, camera);
  EXPECT_NEAR(topLeft.x, -640, 0.5f);
  EXPECT_NEAR(topLeft.y, -360, 0.5f);
}

// The inner block closes the game before the folder is looked at, because a replay would be kept
// as the scene ends.
TEST(GameScreenReplay, AMatchSceneClosedBeforeItsMatchBeganKeepsNoReplay) {
  namespace fs = std::filesystem;
  const ScratchFolder folder("horde-unbegun");
  ReplayShelf::UseFolder(folder.Path().string());
  {
    HeadlessGame game;  // the match scene alone, with no armies brought from the menu
    ASSERT_TRUE(game.LoadScene("Game_Scene"));
    game.Advance(5);
  }
  // Waits for pending work while the shelf still points at the scratch folder, so that a replay
  // written late would be seen by the check.
  ReplayShelf::WaitAll();
  ReplayShelf::UseFolder("");
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "a replay without armies or date was kept";
}

}  // namespace
}  // namespace horde
