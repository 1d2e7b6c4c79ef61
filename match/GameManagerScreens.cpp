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

// The bubble's near edge stands this many canvas pixels beside the piece's middle, on the side
// away from the piece's own half of the board (or the other, where that side has no room).
constexpr float INFO_BUBBLE_OFFSET = 70;
// How far the bubble's tail reaches into the bubble, to cover its border where they meet.
constexpr float INFO_TAIL_OVERLAP = 8;
// The tail keeps clear of the bubble's rounded corners.
constexpr float INFO_TAIL_CORNER = 30;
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
  ShowTakeBack();
  // Online the match goes on behind the window: the opponent moves and the clock runs.
  if (Globals::IS_SINGLE_PLAYER) Time().timeScale = 0;
}

void GameManager::PlaceInfoBubble(const PlayerSoldier& soldier) {
  SceneObject* bubble = cloudInfo.Get();
  auto* frame = bubble ? bubble->GetComponent<Widget>() : nullptr;
  if (!frame) return;
  const Vector3 position = soldier.Object().Position();
  const Vector2 piece = CurrentEngine().GetCamera().WorldToCanvas({position.x, position.y});
  const Rect r = frame->CanvasRect();
  const float rightOf = piece.x + INFO_BUBBLE_OFFSET, leftOf = piece.x - INFO_BUBBLE_OFFSET - r.w;
  bool right = soldier.CurrentSide() == GameSide::LeftSide;
  if (right && rightOf + r.w > CANVAS_WIDTH) right = false;
  if (!right && leftOf < 0) right = true;
  const float y = std::clamp(piece.y - r.h / 2, 0.f, std::max(0.f, CANVAS_HEIGHT - r.h));
  frame->SetCanvasPosition({right ? rightOf : leftOf, y});
  // The tail on the edge that faces the piece, level with it: its tip points at the piece.
  for (SceneObject* child : bubble->Children()) {
    const bool leftTail = child->Name() == "InfoTailLeft";
    if (!leftTail && child->Name() != "InfoTailRight") continue;
    child->SetActive(leftTail == right);
    auto* tail = child->GetComponent<Widget>();
    if (!tail || leftTail != right) continue;
    const float lowest = std::max(INFO_TAIL_CORNER, r.h - INFO_TAIL_CORNER - tail->rect.h);
    tail->rect.x = leftTail ? INFO_TAIL_OVERLAP - tail->rect.w : r.w - INFO_TAIL_OVERLAP;
    tail->rect.y = std::clamp(piece.y - y - tail->rect.h / 2, INFO_TAIL_CORNER, lowest);
  }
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
  PlaceInfoBubble(soldier);
  if (auto* sounds = SoundManager::Instance())
    if (auto* sfx = sounds->SFX()) sfx->PlayOneShot(sounds->Description());
  isDescriptionOpen = true;
  if (SceneObject* bubble = cloudInfo.Get()) bubble->SetActive(true);
  // Open while the press that opened it is held, so it is read with the piece in hand.
  while (self && CurrentEngine().GetInput().GetMouseButton(0)) co_await NextFrame();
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
