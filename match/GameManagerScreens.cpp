// The match's own screens: pause, the sound settings, the information bubble of a piece.

#include <algorithm>

#include "match/GameManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/PlayerSettings.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// The bubble stands this many canvas pixels beside the pointer, away from the piece's side.
constexpr float INFO_BUBBLE_OFFSET = 70;
// Seconds of game time the bubble stays open.
constexpr double INFO_BUBBLE_SECONDS = 3;
// Canvas pixels the pause window keeps below the lowest control of the screen it shows.
constexpr float PAUSE_WINDOW_MARGIN = 45;

SceneObject* Element(const std::string& name) {
  auto* globals = Globals::Instance();
  return globals ? globals->StageObject(name) : nullptr;
}

void SetElementActive(const std::string& name, bool active) {
  if (auto* element = Element(name)) element->SetActive(active);
}

// The pause window ends a margin below the lowest shown control of `screen`, centred where it
// stood: online the pause screen has no restart button, and no empty place is left for it.
void FitPauseWindowTo(const std::string& screen) {
  SceneObject* window = Element("PauseWindow");
  SceneObject* content = Element(screen);
  auto* frame = window ? window->GetComponent<Widget>() : nullptr;
  if (!frame || !content) return;
  const Rect before = frame->CanvasRect();
  float lowest = before.y;
  for (SceneObject* child : content->Children())
    if (auto* widget = child->GetComponent<Widget>(); widget && child->ActiveSelf())
      lowest = std::max(lowest, widget->CanvasRect().y + widget->rect.h);
  const float height = lowest - before.y + PAUSE_WINDOW_MARGIN;
  frame->rect.h = height;
  frame->SetCanvasPosition({before.x, before.y + (before.h - height) / 2});
}

}  // namespace

void GameManager::ChangeGameState(GameScreens newScreen) {
  // A decided match shows its result window until it is reset or left.
  if (IsDecided()) return;
  prevScreen = currentScreen;
  switch (currentScreen) {
    case GameScreens::Options:
      SetElementActive("ScreenOptions", false);
      break;
    case GameScreens::Pause:
      SetElementActive("ScreenPause", false);
      break;
    case GameScreens::InGame:
      SetElementActive("PauseWindow", false);
      break;
    case GameScreens::Default:
      break;
  }
  currentScreen = newScreen;
  switch (newScreen) {
    case GameScreens::InGame:
      ResumeGame();
      break;
    case GameScreens::Pause:
      PauseGame();
      break;
    case GameScreens::Options:
      SetElementActive("ScreenOptions", true);
      FitPauseWindowTo("ScreenOptions");
      GameView::SetText("TitlePause", "Settings");
      break;
    case GameScreens::Default:
      break;
  }
}

void GameManager::GoBack() { ChangeGameState(prevScreen); }

void GameManager::PauseGame() {
  SetElementActive("PauseWindow", true);
  SetElementActive("ScreenOptions", false);
  SetElementActive("ScreenPause", true);
  FitPauseWindowTo("ScreenPause");
  GameView::DisableButton("PauseBtn");
  GameView::SetText("TitlePause", "Game Paused");
  GameView::MakeScreenDark();
  isPaused = true;
  // Online the match goes on behind the window: the opponent moves and the clock runs.
  if (Globals::IS_SINGLE_PLAYER) Time().timeScale = 0;
}

void GameManager::UpdateMusicVolume(float value) { PlayerSettings::SetMusicVolume(value); }

void GameManager::UpdateSfxVolume(float value) { PlayerSettings::SetSfxVolume(value); }

Sequence GameManager::DisplayInfo(PlayerSoldier& soldier) {
  Ref<GameManager> self(this);
  GameView::SetImage("SoldierImg", soldier.Sprite());
  GameView::SetText("RankInfoTxt", std::to_string(soldier.Rank()));
  GameView::SetText("InfoTitleTxt", soldier.SoldierName());
  GameView::SetText("DescriptionInfoTxt", soldier.Description());
  GameView::SetText("SpecialAbilityTxt", soldier.SpecialAbilityDescription());
  if (SceneObject* bubble = cloudInfo.Get()) {
    if (auto* widget = bubble->GetComponent<Widget>()) {
      Engine& engine = CurrentEngine();
      const Vector2 pointer = engine.GetCamera().ScreenToCanvas(engine.GetInput().MousePosition());
      const bool left = soldier.CurrentSide() == GameSide::LeftSide;
      // The middle of the bubble's near edge stands beside the pointer; the bubble stays on
      // the canvas, so its text never runs off the screen.
      const Rect r = widget->CanvasRect();
      float x = left ? pointer.x + INFO_BUBBLE_OFFSET : pointer.x - INFO_BUBBLE_OFFSET - r.w;
      float y = pointer.y - r.h / 2;
      x = std::clamp(x, 0.f, std::max(0.f, CANVAS_WIDTH - r.w));
      y = std::clamp(y, 0.f, std::max(0.f, CANVAS_HEIGHT - r.h));
      widget->SetCanvasPosition({x, y});
    }
  }
  if (auto* sounds = SoundManager::Instance())
    if (auto* sfx = sounds->SFX()) sfx->PlayOneShot(sounds->Description());
  isDescriptionOpen = true;
  if (SceneObject* bubble = cloudInfo.Get()) bubble->SetActive(true);
  co_await WaitSeconds(INFO_BUBBLE_SECONDS);
  if (self) self->CloseInfo();
}

Vector3 GameManager::GetScreenPosition(const SceneObject& transform, const Widget& canvas, const Camera&) {
  Engine& engine = CurrentEngine();
  const Vector2 size = canvas.RectSize();
  const Vector3 position = transform.Position();
  const Vector2 screen = engine.GetCamera().WorldToScreen({position.x, position.y});
  const Vector2 screenSize = engine.GetCamera().ScreenSize();
  if (screenSize.x <= 0 || screenSize.y <= 0) return {};
  return {size.x * screen.x / screenSize.x - size.x * 0.5f, size.y * screen.y / screenSize.y - size.y * 0.5f, 0};
}

}  // namespace horde
