#pragma once
// The handlers that the match scene's buttons and sliders name in the scene data
// ("GameController.GamePause"): each plays the button sound (and asks for an advert where the
// game shows one) and hands over to GameManager. Escape drops a selected zombie, else pauses
// the match, and goes back from the pause and settings screens, until the match is decided;
// Backspace takes a move back as the "Take back" button does.

#include "pieces/PieceInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class Slider;
class SoundManager;

class GameController : public ComponentOf<GameController> {
 public:
  Ref<Slider> musicSlider;
  Ref<Slider> sfxSlider;
  Ref<SoundManager> soundManager;

  GameController() { WantHooks(HookUpdate); }
  GameController(const GameController& other) : ComponentOf(other) {}

  /// Held pieces of this match open their bubble through GameManager.
  void Awake() override;
  void OnDestroy() override;

  /// Takes both sliders and sets them from the stored "Music" and "SFX".
  void Start() override;
  void Update() override;

  /// Registers every handler under "GameController.Name".
  static void RegisterHandlers();

  void Options();
  void Back();
  void MoveSfxSlider();
  void MoveMusicSlider();
  void GamePause();
  void ResumeGame();
  void ResetGame();
  /// Takes the player's last move back (and the computer's reply), when the match allows it.
  void TakeBack();
  void QuitGame();

 private:
  void PlayButtonSound();

  // The bubble of the shared GameManager, for the pieces.
  class Bubble : public PieceInfo {
   public:
    bool IsDescriptionOpen() const override;
    Sequence DisplayInfo(PlayerSoldier& soldier) override;
  };
  Bubble bubble;
};

}  // namespace horde
