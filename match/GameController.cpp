/*
 * Turns button presses, slider moves and two keys into calls on the shared GameManager, which
 * holds the match state; little is kept here beyond references to the sliders and the sound
 * manager. RegisterHandlers binds the names to the methods, Start fills the references, and from
 * then on handlers and Update run the same methods, so a key and its button behave alike. The
 * manager is looked up afresh on each call, and the handlers skip their match action when there is
 * none.
 */
#include "match/GameController.h"

#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/input/Input.h"
#include "platform/services/AdvertService.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// Null when Globals, the named element or its Slider component is absent, so a scene without that
// slider still runs.
Slider* SliderOf(const std::string& name) {
  auto* globals = Globals::Instance();
  SceneObject* element = globals ? globals->StageObject(name) : nullptr;
  return element ? element->GetComponent<Slider>() : nullptr;
}

GameManager* Manager() { return GameManager::Instance(); }

}  // namespace

// The strings are what the scene data refers to, so renaming one here means renaming it there too.
void GameController::RegisterHandlers() {
  ControlHandlers::RegisterOwner<GameController>("GameController",
                                                 {{"Options", &GameController::Options},
                                                  {"Back", &GameController::Back},
                                                  {"MoveSfxSlider", &GameController::MoveSfxSlider},
                                                  {"MoveMusicSlider", &GameController::MoveMusicSlider},
                                                  {"GamePause", &GameController::GamePause},
                                                  {"ResumeGame", &GameController::ResumeGame},
                                                  {"ResetGame", &GameController::ResetGame},
                                                  {"TakeBack", &GameController::TakeBack},
                                                  {"QuitGame", &GameController::QuitGame}});
}

// With no manager this answers true, so a caller that opens a bubble only when none is open never
// reaches DisplayInfo, which uses the manager unchecked.
bool GameController::Bubble::IsDescriptionOpen() const {
  GameManager* manager = Manager();
  return !manager || manager->IsDescriptionOpen();
}

Sequence GameController::Bubble::DisplayInfo(PlayerSoldier& soldier) { return Manager()->DisplayInfo(soldier); }

void GameController::Awake() { PieceInfo::current = &bubble; }

// Clears the shared pointer only while it still points at this bubble; another controller's Awake
// may already have replaced it.
void GameController::OnDestroy() {
  if (PieceInfo::current == &bubble) PieceInfo::current = nullptr;
}

void GameController::Start() {
  musicSlider = SliderOf("MusicSlider");
  sfxSlider = SliderOf("SfxSlider");
  soundManager = SoundManager::Instance();
  PreferenceStore& store = PreferenceStore::Shared();
  using Keys = PlayerSettings;
  if (auto* slider = musicSlider.Get()) slider->SetValue(store.GetFloat(Keys::MUSIC_KEY, Keys::DEFAULT_VOLUME));
  if (auto* slider = sfxSlider.Get()) slider->SetValue(store.GetFloat(Keys::SFX_KEY, Keys::DEFAULT_VOLUME));
}

void GameController::Update() {
  const Input& input = CurrentEngine().GetInput();
  // Backspace takes a move back as the button does (it refuses what the button would).
  if (input.GetKeyDown(Key::Backspace)) return TakeBack();
  if (!input.GetKeyDown(Key::Escape)) return;
  GameManager* manager = Manager();
  // Once the match is decided, Escape neither resumes nor pauses, leaving the end window in place.
  if (!manager || manager->IsDecided()) return;
  // With a zombie selected, Escape drops the selection (as a second press on it does) and
  // pauses only when nothing is selected.
  SoldierManager* soldiers = SoldierManager::Instance();
  Zombie* selected = soldiers ? soldiers->SelectedPlayer() : nullptr;
  if (!manager->IsPaused() && selected && selected->IsGridMarked()) return selected->UnMarkAvailableTilesToStep();
  // A restart resumes the match but leaves the screen state on the pause screen.
  if (!manager->IsPaused()) return GamePause();
  // Only a paused match gets here. Were the screen tested first, Escape after a restart from the
  // pause screen would call ResumeGame on a running match instead of pausing it.
  switch (manager->currentScreen) {
    case GameScreens::Pause:
      return ResumeGame();
    case GameScreens::Options:
      return Back();
    default:
      return GamePause();
  }
}

void GameController::PlayButtonSound() {
  SoundManager* sounds = soundManager.Get();
  // Covers a press that comes before Start has filled the reference, or after its target has gone.
  if (!sounds) sounds = SoundManager::Instance();
  if (sounds && sounds->SFX()) sounds->SFX()->PlayOneShot(sounds->ButtonPress());
}

void GameController::Options() {
  PlayButtonSound();
  if (auto* manager = Manager()) manager->ChangeGameState(GameScreens::Options);
}

void GameController::Back() {
  AdvertService::Shared().Show();
  PlayButtonSound();
  // Settings return to whichever screen the manager holds as previous, not to a fixed one.
  if (auto* manager = Manager()) manager->ChangeGameState(manager->prevScreen);
}

void GameController::MoveSfxSlider() {
  if (auto* slider = sfxSlider.Get())
    if (auto* manager = Manager()) manager->UpdateSfxVolume(slider->Value());
}

void GameController::MoveMusicSlider() {
  if (auto* slider = musicSlider.Get())
    if (auto* manager = Manager()) manager->UpdateMusicVolume(slider->Value());
}

void GameController::GamePause() {
  AdvertService::Shared().Show();
  PlayButtonSound();
  if (auto* manager = Manager()) manager->ChangeGameState(GameScreens::Pause);
}

void GameController::ResumeGame() {
  PlayButtonSound();
  if (auto* manager = Manager()) manager->ChangeGameState(GameScreens::InGame);
}

void GameController::ResetGame() {
  AdvertService::Shared().Show();
  PlayButtonSound();
  if (auto* manager = Manager()) manager->ResetMatch();
}

void GameController::TakeBack() {
  GameManager* manager = Manager();
  // A refusal is a non-null reason text, for example while paused or before the player's first
  // move. Testing it before the sound keeps a refused Backspace silent.
  if (!manager || manager->TakeBackRefusal()) return;
  PlayButtonSound();
  manager->TakeBack();
}

void GameController::QuitGame() {
  AdvertService::Shared().Show();
  // The sound must come first: the manager's QuitGame destroys the SoundManager's object.
  PlayButtonSound();
  if (auto* manager = Manager()) manager->QuitGame();
}

}  // namespace horde
