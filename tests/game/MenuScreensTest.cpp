// The menu scene driven as a player drives it: presses on its buttons through the pointer
// path, keys through the keyboard path, and what each screen then shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "match/GameManager.h"
#include "menu/MenuLogic.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/render/Animator.h"
#include "platform/services/Device.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {
namespace {

// Gives each test a fresh menu on an emptied store that holds the default army, with the network
// check and the link opener replaced by members of the fixture. Tests press widgets by name and
// read the result back from the stage objects, the store or the headless backend.
class MenuScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is emptied first, so that the defaults the tests expect, such as "No-Name" and the
    // Easy computer, are in force.
    PreferenceStore::Shared().DeleteAll();
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    // The army must be stored before the menu opens: the edit tests compare the board with these
    // saved cells.
    ArmyFile::StoreAsStrategy(army);
    // The flag is read at the time of the check, so a test can cut the network after the menu is
    // already open.
    Device::SetReachabilityCheck([this] { return network; });
    // Records the address and reports success, so a test opens no real browser.
    Device::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    OpenMenu();
  }
  // Both callbacks capture this fixture and must be gone before it is destroyed. The two flags are
  // static and would otherwise carry a started match or an online choice into the next test.
  void TearDown() override {
    Device::SetReachabilityCheck(nullptr);
    Device::SetUrlOpener(nullptr);
    Globals::IS_IN_GAME = false;
    Globals::IS_SINGLE_PLAYER = true;
  }

  // Also stands for the next run of the program: the engine and its scene are new, while the
  // preference store keeps what was written before. Pointers to widgets of the old menu are dead
  // after this call.
  void OpenMenu() {
    // One engine at a time: the old one goes first.
    game.reset();
    game = std::make_unique<HeadlessGame>();
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance(2);
  }

  // An element counts as shown only if its parents are active too. A name missing from the stage
  // makes at() throw, so a misspelled one does not pass for a hidden element.
  bool Shown(const std::string& name) { return Globals::Instance()->StageObjects().at(name)->ActiveInHierarchy(); }
  std::string TextOf(const std::string& name) {
    return Globals::Instance()->StageObjects().at(name)->GetComponent<Text>()->GetText();
  }
  MenuScreens Screen() { return Globals::Instance()->CurrentScreen(); }
  // Fails when the widget is not shown, so a chain of clicks also proves that each button on the
  // way could be reached.
  void Click(const std::string& name) { ASSERT_TRUE(game->ClickWidget(name)) << name << " is not shown"; }

  std::unique_ptr<HeadlessGame> game;
  bool network = true;
  std::vector<std::string> opened;
};

// One row of the screen table: the presses made from a newly opened main menu, and what must be
// visible after the last of them.
struct Transition {
  std::vector<std::string> presses;
  MenuScreens screen;
  std::string shownElement;
  std::string title;
  bool menuWindowShown;
};

TEST_F(MenuScreensTest, EveryScreenOpensWithItsTitleAndTheBackRuleLeadsHome) {
  const std::vector<Transition> table = {
      {{}, MenuScreens::Main, "ScreenMenu", "Main Menu", true},
      {{"Btn_Options"}, MenuScreens::Options, "ScreenOptions", "Options", true},
      {{"Btn_Options", "Btn_OptionsBack"}, MenuScreens::Main, "ScreenMenu", "Main Menu", true},
      {{"Btn_About"}, MenuScreens::StudentInfo, "ScreenStudentInfo", "Student Info", true},
      {{"Btn_About", "Btn_AboutBack"}, MenuScreens::Main, "ScreenMenu", "Main Menu", true},
      {{"MultiBtn"}, MenuScreens::MultiPlayer, "ScreenMultiplayer", "Multiplayer", true},
      {{"MultiBtn", "Btn_MultiBack"}, MenuScreens::Main, "ScreenMenu", "Main Menu", true},
      {{"Btn_Edit"}, MenuScreens::Edit, "ScreenEdit", "Edit mode", false},
      // The options screen returns to the edit screen it was opened from; back from there is home.
      {{"Btn_Edit", "Btn_EditOptions"}, MenuScreens::Options, "ScreenOptions", "Options", true},
      {{"Btn_Edit", "Btn_EditOptions", "Btn_OptionsBack"}, MenuScreens::Edit, "ScreenEdit", "Edit mode", false},
      {{"Btn_Edit", "Btn_EditOptions", "Btn_OptionsBack", "Btn_EditBack"},
       MenuScreens::Main,
       "ScreenMenu",
       "Main Menu",
       true},
      {{"Btn_Edit", "Btn_EditSave"}, MenuScreens::Main, "ScreenMenu", "Main Menu", true},
  };
  // Each row names one of these as its shown element; the other four must be hidden, which catches
  // a screen left open under the next one.
  const std::vector<std::string> screens = {"ScreenMenu", "ScreenOptions", "ScreenStudentInfo", "ScreenMultiplayer",
                                            "ScreenEdit"};
  for (const auto& row : table) {
    std::string path;
    for (auto& press : row.presses) path += press + " ";
    SCOPED_TRACE("presses: " + path);
    // Starting over for each row keeps the way back from depending on screens that earlier rows
    // visited.
    OpenMenu();
    for (auto& press : row.presses) Click(press);
    EXPECT_EQ(Screen(), row.screen);
    for (auto& screen : screens) EXPECT_EQ(Shown(screen), screen == row.shownElement) << screen;
    EXPECT_EQ(TextOf("TitleMenu"), row.title);
    EXPECT_EQ(Shown("MainWindow"), row.menuWindowShown);
    EXPECT_EQ(Shown("TitleGameImg"), row.screen == MenuScreens::Edit);
    // The board shows only while the army is built.
    EXPECT_EQ(Shown("MenuBackdrop"), row.screen != MenuScreens::Edit);
    // The hold must also be released on the way out, which the rows that leave the edit screen
    // check.
    EXPECT_EQ(static_cast<bool>(Animator::loopsHeld), row.screen == MenuScreens::Edit) << "its pieces stand still";
  }
}

TEST_F(MenuScreensTest, WithoutNetworkTheOnlineScreenShowsTheErrorWindowAndOkLeadsHome) {
  network = false;
  Click("MultiBtn");
  // The current screen already changes to the online one, although its element stays hidden behind
  // the error. OK therefore has to leave that screen and not merely close the window.
  EXPECT_EQ(Screen(), MenuScreens::MultiPlayer);
  EXPECT_FALSE(Shown("ScreenMultiplayer"));
  EXPECT_FALSE(Shown("ScreenMenu"));
  EXPECT_TRUE(Shown("ErrorWindow"));
  EXPECT_EQ(TextOf("ErrorTxt"), "No Internet Connection !");
  Click("Btn_ErrorOk");
  EXPECT_FALSE(Shown("ErrorWindow"));
  EXPECT_TRUE(Shown("ScreenMenu"));
  EXPECT_EQ(TextOf("TitleMenu"), "Main Menu");
  // Two clicks were made, on MultiBtn and on Btn_ErrorOk, and each must sound exactly once.
  EXPECT_EQ(game->Sounds().Count("buttonPress"), 2);
}

TEST_F(MenuScreensTest, OnlineStartOpensTheStatusWindowAndCancelKeepsTheScreen) {
  Click("MultiBtn");
  Click("Btn_Connect");
  EXPECT_TRUE(Shown("StatusConnectionWindow"));
  // Starting online play switches the mode at the press, before any opponent is found.
  EXPECT_FALSE(Globals::IS_SINGLE_PLAYER);
  // The wording is left open; the window must just not come up blank.
  EXPECT_FALSE(TextOf("StatusTxt").empty());
  Click("Btn_CancelConnect");
  EXPECT_FALSE(Shown("StatusConnectionWindow"));
  EXPECT_EQ(Screen(), MenuScreens::MultiPlayer);
  EXPECT_TRUE(Shown("ScreenMultiplayer"));
}

TEST_F(MenuScreensTest, AboutLinksOpenTheAddressesOfTheSettings) {
  Click("Btn_About");
  Click("Btn_Profile");
  Click("Btn_Resume_Link");
  // The comparison covers order and number, so a link that opens twice or the wrong address fails.
  EXPECT_EQ(opened, (std::vector<std::string>{Globals::GITHUB_PROFILE_URL(), Globals::CV_URL()}));
}

TEST_F(MenuScreensTest, TheNameTypedIsStoredWholeAndShownInTheNextMenuAndTheMatch) {
  auto* field = Globals::Instance()->StageObjects().at("Input_Username")->GetComponent<InputField>();
  EXPECT_EQ(field->GetText(), "No-Name");
  Click("Input_Username");
  // "No-Name" has seven characters, so seven presses empty the field before the new name is typed.
  for (int i = 0; i < 7; ++i) game->PressKey(Key::Backspace);
  game->Type("Ann#42");
  // The part from the # on must survive storing, and the text is stored without leaving the field
  // or pressing Enter.
  EXPECT_EQ(PreferenceStore::Shared().GetString("Username", "?"), "Ann#42");
  EXPECT_EQ(MenuLogic::Instance()->Username(), "Ann#42");
  OpenMenu();
  // The field is fetched anew because OpenMenu has destroyed the one that the earlier pointer
  // named.
  EXPECT_EQ(Globals::Instance()->StageObjects().at("Input_Username")->GetComponent<InputField>()->GetText(), "Ann#42");

  Click("SingleBtn");
  // The match scene does not load at the click itself, so the test steps until it is active and
  // then reads the labels.
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game->Advance(2);
  // The side is drawn at the start of the match, so the name may stand on either half.
  EXPECT_TRUE(TextOf("LeftSideNameTxt") == "Ann#42" || TextOf("RightSideNameTxt") == "Ann#42");
}

TEST_F(MenuScreensTest, TwoWindowsOfOneInstallationEachKeepTheirOwnName) {
  auto field = [](HeadlessGame& window) {
    // Globals::Instance() answers for the current engine, so the window must be made current
    // before its widgets are looked up.
    window.GetEngine().MakeCurrent();
    return Globals::Instance()->StageObjects().at("Input_Username")->GetComponent<InputField>();
  };
  PreferenceStore::Shared().SetString("Username", "Ann");
  // The menu is reopened so that the first window takes up "Ann" before the second one changes the
  // store.
  OpenMenu();
  // A second window on the same store, whose player types another name.
  HeadlessGame second;
  ASSERT_TRUE(second.LoadScene("Main_Scene"));
  second.Advance(2);
  // The second window starts from the shared name; the two part only when its field is edited.
  ASSERT_EQ(field(second)->GetText(), "Ann");
  field(second)->SetText("Bob");
  second.Advance();
  EXPECT_EQ(PreferenceStore::Shared().GetString("Username", "?"), "Bob") << "the next run starts as Bob";

  // The first window still plays as Ann, in its menu and in its match.
  game->GetEngine().MakeCurrent();
  // The store says "Bob" by now, so "Ann" can come only from what this window remembers for
  // itself.
  EXPECT_EQ(PlayerSettings::WindowName(), "Ann");
  Click("SingleBtn");
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game->Advance(2);
  EXPECT_TRUE(TextOf("LeftSideNameTxt") == "Ann" || TextOf("RightSideNameTxt") == "Ann");
  // The check above is satisfied by one label; this one rules out that the other shows the second
  // window's name.
  EXPECT_FALSE(TextOf("LeftSideNameTxt") == "Bob" || TextOf("RightSideNameTxt") == "Bob");
  second.GetEngine().MakeCurrent();
  EXPECT_EQ(PlayerSettings::WindowName(), "Bob");
  // The second game is destroyed at the end of this body, before the fixture's own, so the one
  // that lives longer is left current.
  game->GetEngine().MakeCurrent();
}

TEST_F(MenuScreensTest, AnEmptyNameIsStoredAsTheEmptyText) {
  Click("Input_Username");
  for (int i = 0; i < 7; ++i) game->PressKey(Key::Backspace);
  // The fallback "?" would come back if the key were missing, which tells a stored name from none
  // at all.
  EXPECT_EQ(PreferenceStore::Shared().GetString("Username", "?"), "");
  OpenMenu();
  EXPECT_EQ(Globals::Instance()->StageObjects().at("Input_Username")->GetComponent<InputField>()->GetText(), "");
}

TEST_F(MenuScreensTest, SlidersStoreAtOnceAndTheNextSceneReadsThemBack) {
  Click("Btn_Options");
  // Looks the slider up at each call, so the helper keeps working after OpenMenu or a scene change
  // has replaced the widgets.
  auto slider = [](const std::string& name) {
    return Globals::Instance()->StageObjects().at(name)->GetComponent<Slider>();
  };
  // A press at a quarter of the music slider and at the far left of the effects slider.
  auto pressAt = [&](const std::string& name, float fraction) {
    // The point lies at mid height, the given fraction along the width: for a slider at x 100 that
    // is 200 wide, 0.25 gives x 150. The camera then turns canvas units into the screen position
    // that the pointer path takes.
    const Rect r = slider(name)->CanvasRect();
    game->ClickScreen(game->GetEngine().GetCamera().CanvasToScreen({r.x + r.w * fraction, r.y + r.h / 2}));
  };
  pressAt("MusicSlider", 0.25f);
  pressAt("SfxSlider", 0.f);
  // The fallback of -1 lies outside the expected values, so a key that was never written fails the
  // check.
  EXPECT_NEAR(PreferenceStore::Shared().GetFloat("Music", -1), 0.25f, 0.01f);
  EXPECT_NEAR(PreferenceStore::Shared().GetFloat("SFX", -1), 0.f, 0.01f);
  // The players that are already running must follow the sliders too, not just the stored values.
  EXPECT_NEAR(SoundManager::Instance()->Music()->Volume(), 0.25f, 0.01f);
  EXPECT_NEAR(SoundManager::Instance()->SFX()->Volume(), 0.f, 0.01f);
  Click("Btn_OptionsBack");
  Click("MultiBtn");
  // The press stays just inside the right edge, where it still hits the slider, and must
  // nevertheless yield the full maximum.
  pressAt("MoneySlider", 0.999f);
  EXPECT_EQ(TextOf("MoneyLbl"), std::to_string(static_cast<int>(slider("MoneySlider")->maxValue)) + "$");
  EXPECT_EQ(PreferenceStore::Shared().GetInt("MoneyBet", -1), static_cast<int>(slider("MoneySlider")->maxValue));

  OpenMenu();
  EXPECT_NEAR(slider("MusicSlider")->Value(), 0.25f, 0.01f);
  EXPECT_NEAR(slider("SfxSlider")->Value(), 0.f, 0.01f);
  // The bet is stored as a whole number, so it is compared exactly, while the two volumes are
  // allowed a small tolerance.
  EXPECT_EQ(slider("MoneySlider")->Value(), slider("MoneySlider")->maxValue);
  // The match's settings screen starts where the menu's left the sliders.
  Click("SingleBtn");
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game->Advance(2);
  EXPECT_NEAR(slider("MusicSlider")->Value(), 0.25f, 0.01f);
  EXPECT_NEAR(slider("SfxSlider")->Value(), 0.f, 0.01f);
}

TEST_F(MenuScreensTest, TabReachesEveryButtonAndEnterOrSpacePressesIt) {
  // From the main screen, Tab walks the name field and the seven buttons in turn.
  std::vector<std::string> focused;
  // There are eight stops, so the ninth press shows that the focus wraps round to the name field.
  for (int i = 0; i < 9; ++i) {
    game->PressKey(Key::Tab);
    Widget* focus = game->GetEngine().GetCanvas().KeyFocus();
    // Without a focus an empty entry is recorded, and the list comparison then shows at which
    // press the focus was lost.
    focused.push_back(focus ? focus->Object().Name() : "");
  }
  EXPECT_EQ(focused, (std::vector<std::string>{"Input_Username", "SingleBtn", "MultiBtn", "Btn_Edit", "Btn_Replays",
                                               "Btn_Options", "Btn_About", "Btn_Exit", "Input_Username"}));
  // The focus is back on the name field, and five more presses pass SingleBtn, MultiBtn, Btn_Edit
  // and Btn_Replays to land on Btn_Options.
  for (int i = 0; i < 5; ++i) game->PressKey(Key::Tab);
  game->PressKey(Key::Enter);
  EXPECT_EQ(Screen(), MenuScreens::Options);
  // Escape goes back; on the main screen it does nothing.
  game->PressKey(Key::Escape);
  EXPECT_EQ(Screen(), MenuScreens::Main);
  game->PressKey(Key::Escape);
  EXPECT_EQ(Screen(), MenuScreens::Main);
  // The error window keeps the focus among its own buttons.
  network = false;
  Click("MultiBtn");
  game->PressKey(Key::Tab);
  // The menu's own buttons must be out of reach while the window is open, or Tab could press what
  // lies behind it.
  EXPECT_EQ(game->GetEngine().GetCanvas().KeyFocus()->Object().Name(), "Btn_ErrorOk");
  game->PressKey(Key::Space);
  EXPECT_FALSE(Shown("ErrorWindow"));
  EXPECT_EQ(Screen(), MenuScreens::Main);
  // Enter with nothing focused answers the window with its first button.
  Click("MultiBtn");
  ASSERT_TRUE(Shown("ErrorWindow"));
  game->PressKey(Key::Enter);
  EXPECT_FALSE(Shown("ErrorWindow"));
  EXPECT_EQ(Screen(), MenuScreens::Main);
}

TEST_F(MenuScreensTest, EscapeOnTheEditScreenIsTheEditorsAndLeavesTheScreenOpen) {
  Click("Btn_Edit");
  // Escape leaves the options screen, but here it must not, since leaving could abandon a board
  // that is being built.
  game->PressKey(Key::Escape);
  EXPECT_EQ(Screen(), MenuScreens::Edit);
}

TEST_F(MenuScreensTest, TheDifficultyChoiceCyclesAndIsStored) {
  Click("Btn_Options");
  EXPECT_EQ(TextOf("Btn_Difficulty_Label"), "Computer: Easy");
  std::vector<std::string> stored;
  // Three presses go once round the cycle from Easy and end on it again; the store is read after
  // each press, so a value written late is noticed.
  for (int i = 0; i < 3; ++i) {
    Click("Btn_Difficulty");
    stored.push_back(PreferenceStore::Shared().GetString("Difficulty", "?"));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"Normal", "Hard", "Easy"}));
}

TEST_F(MenuScreensTest, TheComputerSpeedChoiceTogglesAndIsStored) {
  Click("Btn_Options");
  EXPECT_EQ(TextOf("Btn_ComputerSpeed_Label"), "Computer speed: Normal");
  Click("Btn_ComputerSpeed");
  EXPECT_EQ(PreferenceStore::Shared().GetString("ComputerSpeed", "?"), "Fast");
  EXPECT_EQ(TextOf("Btn_ComputerSpeed_Label"), "Computer speed: Fast");
  // The second press must return to the first value, in the store as well as on the label.
  Click("Btn_ComputerSpeed");
  EXPECT_EQ(PreferenceStore::Shared().GetString("ComputerSpeed", "?"), "Normal");
  EXPECT_EQ(TextOf("Btn_ComputerSpeed_Label"), "Computer speed: Normal");
}

TEST_F(MenuScreensTest, FullScreenFollowsF11AndTheOptionsAndIsKeptForTheNextRun) {
  game->PressKey(Key::F11);
  EXPECT_TRUE(game->Backend().fullScreen);
  EXPECT_EQ(PreferenceStore::Shared().GetInt("FullScreen", -1), 1);
  Click("Btn_Options");
  // The mode was switched by the key before this screen opened, so the label has to reflect the
  // real state and not just its own presses.
  EXPECT_EQ(TextOf("Btn_FullScreen_Label"), "Full screen: On");
  Click("Btn_FullScreen");
  EXPECT_FALSE(game->Backend().fullScreen);
  EXPECT_EQ(TextOf("Btn_FullScreen_Label"), "Full screen: Off");
  EXPECT_EQ(PreferenceStore::Shared().GetInt("FullScreen", -1), 0);
  // Turned on once more, so that the store holds 1 when the menu is reopened.
  Click("Btn_FullScreen");
  OpenMenu();
  // The new game has its own backend, so the full screen seen below must have come through the
  // store.
  game->GetEngine().RestoreFullScreen();
  EXPECT_TRUE(game->Backend().fullScreen);
}

TEST_F(MenuScreensTest, BackFromTheEditScreenKeepsTheSavedArmyAndSaveWritesTheBoard) {
  const std::string saved = PreferenceStore::Shared().GetString("0,0", "");
  // The cell has to hold a piece in the default army, or the comparisons below would prove
  // nothing.
  ASSERT_FALSE(saved.empty());
  // The menu is already open with the original army, so the marker changes the store but not the
  // board.
  PreferenceStore::Shared().SetString("0,0", "Marker");
  Click("Btn_Edit");
  Click("Btn_EditBack");
  // The store changed behind the menu's back, so the board is no longer the saved army.
  EXPECT_TRUE(Shown("SaveArmyWindow")) << "back asks about a board that is not the saved army";
  // Cancel must do neither of the two things the window asks about: the store keeps the marker and
  // the edit screen stays open.
  Click("Btn_SaveArmyCancel");
  EXPECT_EQ(PreferenceStore::Shared().GetString("0,0", ""), "Marker") << "back does not save";
  EXPECT_EQ(Screen(), MenuScreens::Edit);
  // Saving replaces the marker with the piece on the board, which is still the one read at the
  // start, and leaves without asking.
  Click("Btn_EditSave");
  EXPECT_EQ(Screen(), MenuScreens::Main);
  EXPECT_EQ(PreferenceStore::Shared().GetString("0,0", ""), saved) << "save writes the board as it stands";
}

}  // namespace
}  // namespace horde
