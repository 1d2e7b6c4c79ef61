#include "menu/MenuLogic.h"

#include "board/Tile.h"
#include "board/TileManager.h"
#include "menu/ReplayViewer.h"
#include "menu/ReplaysPanel.h"
#include "menu/StrategyEditor.h"
#include "pieces/OnlineMatch.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/render/Animator.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

constexpr const char* MATCH_SCENE = "Game_Scene";
// The menu's fade into a match.
constexpr float START_FADE_SPEED = 2.0f;
// Shown until online play can connect.
constexpr const char* NO_ONLINE_PLAY_TEXT = "Online play is not available in this version.";

SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  return globals ? globals->StageObject(name) : nullptr;
}

// An element that is not found is passed over, so callers need no test of their own.
void SetElementActive(const std::string& name, bool active) {
  if (auto* element = Element(name)) element->SetActive(active);
}

// The registry element of a screen and the title it shows.
struct ScreenLook {
  const char* element;
  const char* title;
};

ScreenLook LookOf(MenuScreens screen) {
  switch (screen) {
    case MenuScreens::Main:
      return {"ScreenMenu", "Main Menu"};
    case MenuScreens::MultiPlayer:
      return {"ScreenMultiplayer", "Multiplayer"};
    case MenuScreens::StudentInfo:
      return {"ScreenStudentInfo", "Student Info"};
    case MenuScreens::Options:
      return {"ScreenOptions", "Options"};
    case MenuScreens::Edit:
      return {"ScreenEdit", "Edit mode"};
    case MenuScreens::Replays:
      return {"ScreenReplays", "Replays"};
    case MenuScreens::Default:
      break;
  }
  return {nullptr, nullptr};
}

// The backdrop that covers the board on every screen but the edit screen (scene data).
constexpr const char* BACKDROP_ELEMENT = "MenuBackdrop";
// The army is built on the home columns 0 to 3 only. While it is, the other columns' tiles
// are put away, so the saved-army panel and the sale area stand in a space of their own.
constexpr int HOME_COLUMNS = 4;

void ShowTilesOffHome(bool shown) {
  if (auto* board = TileManager::Instance())
    for (auto& [id, tile] : board->AllTiles())
      if (tile->Column() >= HOME_COLUMNS) tile->Object().SetActive(shown);
}

}  // namespace

void MenuLogic::Init() {
  if (auto* globals = Globals::Instance()) globals->SetCurrentScreen(MenuScreens::Default);
  prevScreen = MenuScreens::Default;
  if (SceneObject* found = FindWithTag(TRASH_TAG)) {
    trash = found;
    found->SetActive(false);
  }
  LoadStrategy();
  TellOfDamagedFiles();
  ShutdownScreens();
  ChangeMenuState(MenuScreens::Main);
  if (ReplayViewer::backToList) {
    ReplayViewer::backToList = false;
    StartSequence(ReopenReplays());
  }
}

Sequence MenuLogic::ReopenReplays() {
  // Back from watching a replay, the player is where they chose it: once the screens of the
  // scene have hidden themselves for its first frame.
  co_await NextFrame();
  ChangeMenuState(MenuScreens::Replays);
  if (auto* panel = FindObjectOfType<ReplaysPanel>()) panel->Refresh();
}

void MenuLogic::TellOfDamagedFiles() {
  auto* editor = StrategyEditor::Instance();
  if (!editor) return;
  // Each is told once a run, at the first menu that opens.
  for (const std::string& notice : {PreferenceStore::Shared().TakeNotice(), Settings::Shared().TakeNotice()})
    if (!notice.empty()) editor->ShowNotice(notice);
}

void MenuLogic::ShowScreen(MenuScreens screen, bool show) {
  const ScreenLook look = LookOf(screen);
  if (!look.element) return;
  SetElementActive(look.element, show);
  if (screen == MenuScreens::Edit) {
    SetElementActive("TitleGameImg", show);
    if (SceneObject* area = trash.Get()) area->SetActive(show);
    // The board and its pieces are seen only while the army is being built.
    if (Globals::Instance() && Globals::Instance()->StageObjects().count(BACKDROP_ELEMENT))
      SetElementActive(BACKDROP_ELEMENT, !show);
    ShowTilesOffHome(!show);
  }
}

void MenuLogic::ChangeMenuState(MenuScreens newScreen) {
  auto* globals = Globals::Instance();
  if (!globals) return;
  const MenuScreens current = globals->CurrentScreen();
  prevScreen = current;
  ShowScreen(current, false);
  if (current == MenuScreens::Edit) {
    ToggleMenuWindow(true);
    if (auto* editor = StrategyEditor::Instance()) editor->DisableDragSprite();
    StrategyEditor::IsInEdit = false;
    Animator::loopsHeld = false;
  }
  globals->SetCurrentScreen(newScreen);
  const ScreenLook look = LookOf(newScreen);
  switch (newScreen) {
    case MenuScreens::Default:
      return;
    case MenuScreens::MultiPlayer:
      if (!Device::IsNetworkReachable()) {
        SetElementActive("ErrorWindow", true);
        GameView::SetText("ErrorTxt", NO_INTERNET_TEXT);
        return;
      }
      break;
    case MenuScreens::Edit:
      ToggleMenuWindow(false);
      StrategyEditor::IsInEdit = true;
      // The board of the editor is for arranging: its pieces stand still (and cost no redraws).
      Animator::loopsHeld = true;
      break;
    default:
      break;
  }
  ShowScreen(newScreen, true);
  GameView::SetText("TitleMenu", look.title);
}

// Options opened from Edit returns to Edit, which makes prevScreen Options; the next GoBack then
// finds neither Main before it nor Options showing and goes to Main, so the two screens cannot
// bounce back and forth.
void MenuLogic::GoBack() {
  auto* globals = Globals::Instance();
  if (!globals) return;
  if (prevScreen == MenuScreens::Main)
    ChangeMenuState(MenuScreens::Main);
  else if (globals->CurrentScreen() == MenuScreens::Options)
    ChangeMenuState(prevScreen);
  else
    ChangeMenuState(MenuScreens::Main);
}

void MenuLogic::ShutdownScreens() {
  for (const char* name : {"ScreenMenu", "ScreenOptions", "ScreenStudentInfo", "ScreenMultiplayer", "ScreenEdit",
                           "ScreenReplays", "TitleGameImg", "StatusConnectionWindow", "ErrorWindow"})
    SetElementActive(name, false);
}

void MenuLogic::ToggleMenuWindow(bool isTurnOn) {
  for (const char* name : {"MainWindow", "Img_Logo", "Input_Username"}) SetElementActive(name, isTurnOn);
}

void MenuLogic::StartGame(bool isSinglePlayer) {
  Globals::IS_SINGLE_PLAYER = isSinglePlayer;
  if (isSinglePlayer) {
    SetElementActive("ScreenMenu", false);
    if (auto* sounds = SoundManager::Instance())
      if (auto* music = sounds->Music()) {
        // The clip is exchanged before Play, so that the match music is what starts.
        music->clip = sounds->InGameMusic();
        music->Play();
      }
    FadeToScene(MATCH_SCENE, GameView::transitionColor, START_FADE_SPEED);
    return;
  }
  SetElementActive("StatusConnectionWindow", true);
  // The connection reports its own progress; without one the window says why nothing happens.
  if (OnlineMatch* online = OnlineMatch::Instance())
    online->ConnectGame();
  else
    GameView::SetText("StatusTxt", NO_ONLINE_PLAY_TEXT);
}

void MenuLogic::ConfirmError() {
  SetElementActive("ErrorWindow", false);
  // Over the edit screen the window told of a save that failed: the army is still being built.
  if (auto* globals = Globals::Instance())
    if (globals->CurrentScreen() == MenuScreens::Edit) return;
  GoBack();
}

void MenuLogic::QuitGame() { Device::QuitApplication(); }

void MenuLogic::OpenGithub() { Device::OpenUrl(Globals::GITHUB_PROFILE_URL()); }

void MenuLogic::OpenCV() { Device::OpenUrl(Globals::CV_URL()); }

void MenuLogic::UpdateUsername(const std::string& name) {
  username = name;
  usernameUnsaved = !PlayerSettings::SetWindowName(name);
}

void MenuLogic::UpdateMusicVolume(float value) { PlayerSettings::SetMusicVolume(value); }

void MenuLogic::UpdateSfxVolume(float value) { PlayerSettings::SetSfxVolume(value); }

}  // namespace horde
