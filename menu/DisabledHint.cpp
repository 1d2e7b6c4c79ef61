/*
 * Works out each frame whether the button is visible, hovered and not interactable, and fills,
 * places and opens or closes the hint window only when that answer changes.
 */
#include "menu/DisabledHint.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// Canvas pixels between the button's lower edge and the hint.
constexpr float GAP = 4;

SceneObject* Window() {
  auto* globals = Globals::Instance();
  return globals ? globals->StageObject(DisabledHint::WINDOW) : nullptr;
}

}  // namespace

void DisabledHint::Update() {
  const Button* button = Object().GetComponent<Button>();
  const bool wanted = button && button->Visible() && button->hovered && !button->Interactable();
  // The window is shared by name, so a button nobody points at must not close a hint that another
  // button opened.
  if (wanted != showing) Show(wanted);
}

void DisabledHint::Show(bool show) {
  showing = show;
  SceneObject* window = Window();
  if (!window) return;
  if (show) {
    GameView::SetText(TEXT, hint);
    if (auto* panel = window->GetComponent<Panel>()) {
      const Rect below = Object().GetComponent<Button>()->CanvasRect();
      panel->SetCanvasPosition({below.x, below.y + below.h + GAP});
    }
  }
  window->SetActive(show);
}

}  // namespace horde
