#pragma once
// The handlers that the menu scene's buttons, sliders and name field name in the scene data
// ("MenuController.Options"): each plays the button sound (and asks for an advert where the
// game shows one) and hands over to MenuLogic. Escape goes back on the menu's screens.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class SceneObject;
class Slider;
class InputField;
class SoundManager;

class MenuController : public ComponentOf<MenuController> {
 public:
  /// The computer's levels in turn on the options screen (stored under
  /// `SoldierManager::DIFFICULTY_KEY`, which each match's start reads).
  static constexpr const char* DIFFICULTIES[] = {"Easy", "Normal", "Hard"};
  /// How quickly the computer moves, in turn (stored under `SoldierManager::COMPUTER_SPEED_KEY`).
  static constexpr const char* COMPUTER_SPEEDS[] = {"Normal", "Fast"};

  Ref<Slider> moneySlider;
  Ref<Slider> musicSlider;
  Ref<Slider> sfxSlider;
  Ref<SoundManager> soundManager;
  Ref<InputField> usernameField;

  MenuController() { WantHooks(HookUpdate); }

  /// Takes the sliders and the name field from the registry and fills them from the
  /// preferences; a stored volume reaches its player through the slider's handler.
  void Start() override;
  /// Escape goes back (closes the error or status window first); on the edit screen it
  /// belongs to the editor, on the main screen it does nothing.
  void Update() override;

  /// Registers every handler under "MenuController.Name".
  static void RegisterHandlers();

  void Multiplayer();
  void EditMode();
  void StudentInfo();
  /// The Replays screen, its list read again.
  void Replays();
  void Options();
  /// Back; from the edit screen with an army that differs from the saved one, asks "Save
  /// this army?" first.
  void Back();
  /// The answers of "Save this army?": save it and leave, leave with the saved army put back
  /// on the board, or stay in the editor.
  void SaveAndLeaveEdit();
  void DiscardAndLeaveEdit();
  void StayInEdit();
  void SaveChangesInEditMode();
  void StartSingleGame();
  void StartMultiplayerGame();
  /// Takes back the online match this game was playing when it was closed ("Resume match").
  void ResumeMatch();
  void QuitGame();
  void StartGithub();
  void StartCV();
  void CancelConnection();
  void ConfirmError();
  void ChangeUsername();
  void MoveMusicSlider();
  void MoveSfxSlider();
  void MoveMoneySlider();
  /// A shop button's press: its piece goes to the placement editor (no button sound; the
  /// placement plays the piece's own).
  void PlayerSelectedInEditMode(SceneObject& soldierSelected);
  /// Full screen on or off (also F11); kept for the next run.
  void ToggleFullScreen();
  /// The next of "Easy", "Normal", "Hard", stored under "Difficulty" and shown on the button.
  void ChangeDifficulty();
  /// The other of "Normal" and "Fast", stored under "ComputerSpeed" and shown on the button.
  void ChangeComputerSpeed();

 private:
  void PlayButtonSound();
  void ShowOptionLabels();
};

}  // namespace horde
