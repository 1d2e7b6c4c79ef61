/*
 * Turns presses, slider moves and Escape on the menu into calls on MenuLogic, the StrategyEditor,
 * the OnlineMatch and the preferences. RegisterHandlers binds the names in scene data to the
 * methods, and Start fetches the controls and fills them from the PreferenceStore. The option
 * choices live only in that store: a handler writes the next value and ShowOptionLabels reads it
 * back for the button. Leaving the edit screen with an unsaved army takes two steps, as Back only
 * opens the question and one of three answer handlers finishes the job.
 */
#include "menu/MenuController.h"

#include <iterator>

#include "armies/SoldierManager.h"
#include "menu/ArmiesPanel.h"
#include "menu/MenuLogic.h"
#include "menu/ReplaysPanel.h"
#include "menu/SoldierBtn.h"
#include "menu/StrategyEditor.h"
#include "menu/UnsavedArmy.h"
#include "pieces/OnlineMatch.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/input/Input.h"
#include "platform/services/AdvertService.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// Gives null when the registry, the element or the component is absent, so callers need a single
// check.
template <class T>
T* ElementPart(const std::string& name) {
  auto* globals = Globals::Instance();
  SceneObject* element = globals ? globals->StageObject(name) : nullptr;
  return element ? element->GetComponent<T>() : nullptr;
}

// Asks for the state in the hierarchy, so an element that is active itself but has a hidden parent
// counts as not shown.
bool ElementShown(const std::string& name) {
  auto* globals = Globals::Instance();
  if (!globals || !globals->StageObjects().count(name)) return false;
  return globals->StageObjects().at(name)->ActiveInHierarchy();
}

// Texts of the options screen's two choices (scene data names their labels).
constexpr const char* FULL_SCREEN_LABEL = "Btn_FullScreen_Label";
// Shown on the online screen while a match kept on disk can be taken back.
constexpr const char* RESUME_MATCH_BUTTON = "Btn_ResumeMatch";
constexpr const char* DIFFICULTY_LABEL = "Btn_Difficulty_Label";
// The fallbacks must be spelled exactly like an entry of DIFFICULTIES and COMPUTER_SPEEDS, since
// StoreNextChoice compares the text.
constexpr const char* DEFAULT_DIFFICULTY = "Easy";
constexpr const char* COMPUTER_SPEED_LABEL = "Btn_ComputerSpeed_Label";
constexpr const char* DEFAULT_COMPUTER_SPEED = "Normal";

// The next of `choices` after the one stored under `key` (the first for anything else).
template <std::size_t N>
void StoreNextChoice(const char* key, const char* fallback, const char* const (&choices)[N]) {
  PreferenceStore& store = PreferenceStore::Shared();
  const std::string now = store.GetString(key, fallback);
  // Stays 0 when the stored text matches no choice. With "Easy", "Normal", "Hard", a stored "Hard"
  // is found at 2 and gives (2 + 1) % 3 = 0, "Easy"; with nothing stored the fallback "Easy" is
  // found at 0 and gives "Normal".
  std::size_t next = 0;
  for (std::size_t i = 0; i < N; ++i)
    if (now == choices[i]) next = (i + 1) % N;
  store.SetString(key, choices[next]);
}

MenuLogic* Logic() { return MenuLogic::Instance(); }

void SetElementShown(const std::string& name, bool shown) {
  if (auto* globals = Globals::Instance())
    if (SceneObject* element = globals->StageObject(name)) element->SetActive(shown);
}

}  // namespace

void MenuController::RegisterHandlers() {
  ControlHandlers::RegisterOwner<MenuController>("MenuController",
                                                 {{"Multiplayer", &MenuController::Multiplayer},
                                                  {"EditMode", &MenuController::EditMode},
                                                  {"StudentInfo", &MenuController::StudentInfo},
                                                  {"Replays", &MenuController::Replays},
                                                  {"Options", &MenuController::Options},
                                                  {"Back", &MenuController::Back},
                                                  {"SaveAndLeaveEdit", &MenuController::SaveAndLeaveEdit},
                                                  {"DiscardAndLeaveEdit", &MenuController::DiscardAndLeaveEdit},
                                                  {"StayInEdit", &MenuController::StayInEdit},
                                                  {"SaveChangesInEditMode", &MenuController::SaveChangesInEditMode},
                                                  {"StartSingleGame", &MenuController::StartSingleGame},
                                                  {"StartMultiplayerGame", &MenuController::StartMultiplayerGame},
                                                  {"ResumeMatch", &MenuController::ResumeMatch},
                                                  {"QuitGame", &MenuController::QuitGame},
                                                  {"StartGithub", &MenuController::StartGithub},
                                                  {"StartCV", &MenuController::StartCV},
                                                  {"CancelConnection", &MenuController::CancelConnection},
                                                  {"ConfirmError", &MenuController::ConfirmError},
                                                  {"ChangeUsername", &MenuController::ChangeUsername},
                                                  {"MoveMusicSlider", &MenuController::MoveMusicSlider},
                                                  {"MoveSfxSlider", &MenuController::MoveSfxSlider},
                                                  {"MoveMoneySlider", &MenuController::MoveMoneySlider},
                                                  {"ToggleFullScreen", &MenuController::ToggleFullScreen},
                                                  {"ChangeDifficulty", &MenuController::ChangeDifficulty},
                                                  {"ChangeComputerSpeed", &MenuController::ChangeComputerSpeed}});
  // This handler takes the pressed object as an argument, so it is registered apart from those
  // that take none.
  ControlHandlers::RegisterOwnerWithControl<MenuController>(
      "MenuController", {{"PlayerSelectedInEditMode", &MenuController::PlayerSelectedInEditMode}});
}

void MenuController::Start() {
  moneySlider = ElementPart<Slider>("MoneySlider");
  musicSlider = ElementPart<Slider>("MusicSlider");
  sfxSlider = ElementPart<Slider>("SfxSlider");
  usernameField = ElementPart<InputField>("Input_Username");
  soundManager = SoundManager::Instance();
  PreferenceStore& store = PreferenceStore::Shared();
  using Keys = PlayerSettings;
  // Each control is optional: a scene without this slider leaves the reference empty, and its
  // handler then does nothing.
  if (auto* slider = moneySlider.Get())
    slider->SetValue(static_cast<float>(store.GetInt(Keys::MONEY_BET_KEY, Keys::DEFAULT_MONEY_BET)));
  if (auto* slider = musicSlider.Get()) slider->SetValue(store.GetFloat(Keys::MUSIC_KEY, Keys::DEFAULT_VOLUME));
  if (auto* slider = sfxSlider.Get()) slider->SetValue(store.GetFloat(Keys::SFX_KEY, Keys::DEFAULT_VOLUME));
  // This window's name, which another window of the installation may have changed in the store.
  GameView::UpdateInputField("Input_Username", Keys::WindowName());
  ShowOptionLabels();
}

void MenuController::Update() {
  // F11 changes the window mode from anywhere; the options screen says what it is now.
  if (ElementShown("ScreenOptions")) ShowOptionLabels();
  // From here on one Escape does one thing: each case returns, so closing a window does not also
  // leave the screen behind it. The windows are tested before the screen because they lie over it.
  if (!CurrentEngine().GetInput().GetKeyDown(Key::Escape)) return;
  auto* globals = Globals::Instance();
  if (!globals) return;
  if (ElementShown("ErrorWindow")) return ConfirmError();
  if (ElementShown("StatusConnectionWindow")) return CancelConnection();
  // The editor's questions are answered "no" by Escape.
  if (ElementShown(UnsavedArmy::WINDOW)) return StayInEdit();
  if (ElementShown(ArmiesPanel::DELETE_WINDOW))
    if (auto* panel = FindObjectOfType<ArmiesPanel>()) return panel->CancelDelete();
  const MenuScreens screen = globals->CurrentScreen();
  // On the edit screen Escape cancels a pending placement, which is the editor's.
  if (screen == MenuScreens::Edit || screen == MenuScreens::Main || screen == MenuScreens::Default) return;
  Back();
}

void MenuController::PlayButtonSound() {
  SoundManager* sounds = soundManager.Get();
  // Covers a SoundManager that did not exist yet when Start ran.
  if (!sounds) sounds = SoundManager::Instance();
  if (sounds && sounds->SFX()) sounds->SFX()->PlayOneShot(sounds->ButtonPress());
}

void MenuController::Multiplayer() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->ChangeMenuState(MenuScreens::MultiPlayer);
  // A match this game was playing when it was closed may still be taken back.
  OnlineMatch* online = OnlineMatch::Instance();
  // Set on each visit, so the button also disappears again once there is no match to resume.
  SetElementShown(RESUME_MATCH_BUTTON, online && online->CanResumeMatch());
}

void MenuController::EditMode() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->ChangeMenuState(MenuScreens::Edit);
}

void MenuController::StudentInfo() {
  PlayButtonSound();
  AdvertService::Shared().Show();
  if (auto* logic = Logic()) logic->ChangeMenuState(MenuScreens::StudentInfo);
}

void MenuController::Replays() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->ChangeMenuState(MenuScreens::Replays);
  if (auto* panel = FindObjectOfType<ReplaysPanel>()) panel->Refresh();
}

void MenuController::Options() {
  PlayButtonSound();
  AdvertService::Shared().Show();
  if (auto* logic = Logic()) logic->ChangeMenuState(MenuScreens::Options);
}

void MenuController::Back() {
  PlayButtonSound();
  auto* globals = Globals::Instance();
  // Returns without going back; SaveAndLeaveEdit, DiscardAndLeaveEdit or StayInEdit continues from
  // the question.
  if (globals && globals->CurrentScreen() == MenuScreens::Edit && UnsavedArmy::Differs()) {
    // Ends the drag image before the question opens, so no piece is left hanging on the pointer.
    if (auto* editor = StrategyEditor::Instance()) editor->DisableDragSprite();
    return SetElementShown(UnsavedArmy::WINDOW, true);
  }
  if (auto* logic = Logic()) logic->GoBack();
}

void MenuController::SaveAndLeaveEdit() {
  // No button sound here, because SaveChangesInEditMode plays it. If the save fails, the question
  // is closed and the editor stays open.
  SetElementShown(UnsavedArmy::WINDOW, false);
  SaveChangesInEditMode();
}

void MenuController::DiscardAndLeaveEdit() {
  PlayButtonSound();
  SetElementShown(UnsavedArmy::WINDOW, false);
  UnsavedArmy::Restore();
  // Goes to MenuLogic directly: Back would play the sound a second time and compare the armies
  // again.
  if (auto* logic = Logic()) logic->GoBack();
}

void MenuController::StayInEdit() {
  PlayButtonSound();
  SetElementShown(UnsavedArmy::WINDOW, false);
}

void MenuController::SaveChangesInEditMode() {
  PlayButtonSound();
  AdvertService::Shared().Show();
  // A save that fails keeps the editor open with the army on it; the error window says why.
  if (auto* logic = Logic())
    if (logic->SaveStrategy()) logic->ChangeMenuState(MenuScreens::Main);
}

void MenuController::StartSingleGame() {
  PlayButtonSound();
  // The argument chooses the kind of game: true for single player, false in StartMultiplayerGame.
  if (auto* logic = Logic()) logic->StartGame(true);
}

void MenuController::StartMultiplayerGame() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->StartGame(false);
}

void MenuController::ResumeMatch() {
  PlayButtonSound();
  OnlineMatch* online = OnlineMatch::Instance();
  if (!online) return;
  // Hidden at once, so the same match cannot be asked for twice from this button.
  SetElementShown(RESUME_MATCH_BUTTON, false);
  Globals::IS_SINGLE_PLAYER = false;
  // The mode and the status window are set before the call, so whatever ResumeMatch changes about
  // them comes last and stands. Escape then leads to CancelConnection.
  SetElementShown("StatusConnectionWindow", true);
  online->ResumeMatch();
}

void MenuController::QuitGame() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->QuitGame();
}

void MenuController::StartGithub() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->OpenGithub();
}

void MenuController::StartCV() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->OpenCV();
}

void MenuController::CancelConnection() {
  PlayButtonSound();
  // With an OnlineMatch present, Disconnect takes over and the window is not touched here; the
  // lines below hide it only when there is none.
  if (OnlineMatch* online = OnlineMatch::Instance()) return online->Disconnect();
  if (auto* globals = Globals::Instance())
    if (SceneObject* window = globals->StageObject("StatusConnectionWindow")) window->SetActive(false);
}

void MenuController::ConfirmError() {
  PlayButtonSound();
  if (auto* logic = Logic()) logic->ConfirmError();
}

// Passes on the field's whole text at the time of the call; the name field and the sliders play no
// button sound.
void MenuController::ChangeUsername() {
  if (auto* field = usernameField.Get())
    if (auto* logic = Logic()) logic->UpdateUsername(field->GetText());
}

// The value is read from the slider Start stored, not passed in, so the handler has no effect
// until that reference is set.
void MenuController::MoveMusicSlider() {
  if (auto* slider = musicSlider.Get())
    if (auto* logic = Logic()) logic->UpdateMusicVolume(slider->Value());
}

void MenuController::MoveSfxSlider() {
  if (auto* slider = sfxSlider.Get())
    if (auto* logic = Logic()) logic->UpdateSfxVolume(slider->Value());
}

void MenuController::MoveMoneySlider() {
  if (auto* slider = moneySlider.Get())
    if (auto* logic = Logic()) logic->UpdateMoneySliderTxt(slider->Value());
}

void MenuController::ToggleFullScreen() {
  PlayButtonSound();
  CurrentEngine().ToggleFullScreen();
  // Must follow the toggle, as the label is built from the engine's current mode.
  ShowOptionLabels();
}

void MenuController::ChangeDifficulty() {
  PlayButtonSound();
  // The choice is stored first because ShowOptionLabels reads the store, not a value kept here.
  StoreNextChoice(SoldierManager::DIFFICULTY_KEY, DEFAULT_DIFFICULTY, DIFFICULTIES);
  ShowOptionLabels();
}

void MenuController::ChangeComputerSpeed() {
  PlayButtonSound();
  // With two choices this is a switch: "Normal" at 0 gives 1, "Fast", and "Fast" at 1 gives 2 % 2
  // = 0, "Normal".
  StoreNextChoice(SoldierManager::COMPUTER_SPEED_KEY, DEFAULT_COMPUTER_SPEED, COMPUTER_SPEEDS);
  ShowOptionLabels();
}

void MenuController::ShowOptionLabels() {
  auto* globals = Globals::Instance();
  if (!globals) return;
  // Each label is looked up first, so a scene that lacks one of them still gets the others
  // written. Update calls this in every frame in which the options screen is shown.
  if (globals->StageObjects().count(FULL_SCREEN_LABEL))
    GameView::SetText(FULL_SCREEN_LABEL,
                      std::string("Full screen: ") + (CurrentEngine().IsFullScreen() ? "On" : "Off"));
  if (globals->StageObjects().count(DIFFICULTY_LABEL))
    GameView::SetText(DIFFICULTY_LABEL, "Computer: " + PreferenceStore::Shared().GetString(
                                                           SoldierManager::DIFFICULTY_KEY, DEFAULT_DIFFICULTY));
  // Uses the same fallback as ChangeComputerSpeed, so before anything is stored the label shows
  // the very choice the next press starts from.
  if (globals->StageObjects().count(COMPUTER_SPEED_LABEL))
    GameView::SetText(COMPUTER_SPEED_LABEL,
                      "Computer speed: " + PreferenceStore::Shared().GetString(SoldierManager::COMPUTER_SPEED_KEY,
                                                                               DEFAULT_COMPUTER_SPEED));
}

void MenuController::PlayerSelectedInEditMode(SceneObject& soldierSelected) {
  auto* editor = StrategyEditor::Instance();
  // Ignored unless the editor exists and the pressed object carries a SoldierBtn.
  if (auto* button = soldierSelected.GetComponent<SoldierBtn>(); editor && button) editor->SelectedSoldier(*button);
}

}  // namespace horde
