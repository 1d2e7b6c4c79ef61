/*
 * Sends pointer and keyboard events to the widgets shown at that moment and decides which of them
 * are drawn. The work starts from VisibleWidgets, whose order is the drawing order: hit tests read
 * it backwards, Tab reads it forwards. The pressed widget, the field taking text, the keyboard
 * focus and the hover are remembered between calls and tested for null before use. Editing and
 * keyboard focus are separate, so a clicked field takes text without having the focus. Draw also
 * brings hover and focus up to date.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Backend.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"

namespace horde {

namespace {
// An object counts as inside itself.
bool IsInside(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (o == &ancestor) return true;
  return false;
}
}  // namespace

std::vector<Widget*> Canvas::VisibleWidgets() const {
  std::vector<Widget*> visible;
  // A widget waiting to be destroyed can still be in the engine's list; leaving it out here keeps
  // it from being drawn, hit or focused.
  for (Widget* widget : engine_.Widgets())
    if (widget->Enabled() && !widget->DestroyRequested() && !widget->Object().IsDestroyRequested() &&
        widget->Object().ActiveInHierarchy())
      visible.push_back(widget);
  return visible;
}

Widget* Canvas::WidgetAt(Vector2 screen) const {
  const Vector2 point = engine_.GetCamera().ScreenToCanvas(screen);
  auto widgets = VisibleWidgets();
  // Later widgets are drawn on top, so the search runs from the end and the first match is the
  // topmost.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->CanvasRect().Contains(point)) return *it;
  return nullptr;
}

bool Canvas::IsPointerOverWidget(Vector2 screen) const { return WidgetAt(screen) != nullptr; }

bool Canvas::PointerDown(Vector2 screen) {
  pointer_ = screen;
  Widget* hit = WidgetAt(screen);
  // The pointer takes over from the keyboard.
  SetKeyFocus(nullptr);
  if (Widget* focused = focused_.Get(); focused && focused != hit) {
    // Cleared before the call, because FocusLost may run an end-of-editing handler, which should
    // find no field still registered for text.
    focused_.Reset();
    focused->FocusLost();
  }
  // False lets the caller pass the press on to the world.
  if (!hit) return false;
  const Vector2 point = engine_.GetCamera().ScreenToCanvas(screen);
  if (hit->PointerDown(point)) {
    pressed_ = Ref<Widget>(hit);
    if (hit->WantsText()) focused_ = Ref<Widget>(hit);
  }
  return true;  // a widget hides what lies under it even when it does nothing with a press
}

void Canvas::PointerDrag(Vector2 screen) {
  pointer_ = screen;
  if (Widget* widget = pressed_.Get()) widget->PointerDrag(engine_.GetCamera().ScreenToCanvas(screen));
}

void Canvas::PointerUp(Vector2 screen) {
  pointer_ = screen;
  Widget* widget = pressed_.Get();
  // Released first, so HasPressedWidget is already false when a button's click handler runs.
  pressed_.Reset();
  if (widget && widget->Visible()) widget->PointerUp(engine_.GetCamera().ScreenToCanvas(screen));
}

// Only stores the position; Draw works out the hover from it.
void Canvas::PointerMoved(Vector2 screen) { pointer_ = screen; }

void Canvas::TextTyped(const std::string& text) {
  if (Widget* widget = focused_.Get(); widget && widget->Visible()) widget->TextTyped(text);
}

bool Canvas::KeyTyped(int key) {
  if (Widget* widget = focused_.Get(); widget && widget->Visible()) {
    auto* field = dynamic_cast<InputField*>(widget);
    if (field && field->Focused()) {
      field->KeyTyped(key);
      // The field ends its own editing on Enter, Escape or Tab, so the canvas must stop sending it
      // text.
      if (!field->Focused()) focused_.Reset();
      // Tab ends the editing and goes on to the next control.
      if (key == static_cast<int>(Key::Tab)) MoveFocus();
      // While a field is edited every key counts as used, even one the field ignores, so typing
      // does not steer the game.
      return true;
    }
  }
  if (key == static_cast<int>(Key::Tab)) {
    MoveFocus();
    return true;
  }
  Widget* focus = KeyFocus();
  // Enter in a window that asks for an answer presses its first button, as in any dialog.
  if (!focus && key == static_cast<int>(Key::Enter) && ModalWindow()) {
    MoveFocus();
    focus = KeyFocus();
  }
  if (!focus || !focus->FocusKey(key)) return false;
  // A field that accepted the key has started editing; from here on typed text goes to it.
  if (focus->WantsText()) focused_ = Ref<Widget>(focus);
  return true;
}

const SceneObject* Canvas::ModalWindow() const {
  const SceneObject* modal = nullptr;
  // Each match replaces the one before, so with two modal windows open the later drawn one wins.
  for (Widget* widget : VisibleWidgets())
    if (auto* panel = dynamic_cast<Panel*>(widget); panel && panel->modal) modal = &panel->Object();
  return modal;
}

std::vector<Widget*> Canvas::FocusOrder() const {
  auto widgets = VisibleWidgets();
  // The last shown modal window keeps the focus among its own controls.
  const SceneObject* modal = ModalWindow();
  std::vector<Widget*> order;
  for (Widget* widget : widgets)
    if (widget->Focusable() && widget->raycastTarget && (!modal || IsInside(widget->Object(), *modal)))
      order.push_back(widget);
  return order;
}

Widget* Canvas::KeyFocus() const {
  Widget* focus = keyFocus_.Get();
  if (!focus || !focus->Visible() || !focus->Focusable()) return nullptr;
  auto order = FocusOrder();
  // A focused control behind a newly opened modal window is not in the order, so it reads as no
  // focus until it is listed again or Draw drops it.
  return std::find(order.begin(), order.end(), focus) != order.end() ? focus : nullptr;
}

void Canvas::SetKeyFocus(Widget* widget) {
  // The old flag goes first, so setting the same widget again still leaves its flag true.
  if (Widget* old = keyFocus_.Get()) old->keyFocused = false;
  keyFocus_ = widget ? Ref<Widget>(widget) : Ref<Widget>();
  if (widget) widget->keyFocused = true;
}

void Canvas::MoveFocus(bool forward) {
  auto order = FocusOrder();
  if (order.empty()) {
    SetKeyFocus(nullptr);
    return;
  }
  auto at = std::find(order.begin(), order.end(), KeyFocus());
  std::size_t next = 0;
  if (at != order.end()) {
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: of
    // three controls, back from 0 gives (0 + 3 - 1) % 3 = 2. With no current focus, forward starts
    // at the first control and backward at the last.
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  } else if (!forward) {
    next = order.size() - 1;
  }
  SetKeyFocus(order[next]);
}

void Canvas::Draw(std::vector<DrawCommand>& out) {
  // The hover follows the pointer and the shown widgets, so a window that opens under a
  // resting pointer lights the button it brings there.
  Widget* hover = pointer_.x >= 0 ? WidgetAt(pointer_) : nullptr;
  if (hovered_.Get() != hover) {
    if (Widget* old = hovered_.Get()) old->hovered = false;
    hovered_ = hover ? Ref<Widget>(hover) : Ref<Widget>();
  }
  if (hover) hover->hovered = true;
  // A focus that went away with its screen shows nowhere.
  if (Widget* focus = keyFocus_.Get(); focus && KeyFocus() != focus) SetKeyFocus(nullptr);
  const auto visible = VisibleWidgets();
  std::size_t first = 0;
  coversWorld_ = false;
  // Searching from the top finds the last covering panel, and drawing starts there. A smaller
  // opaque panel hides nothing and is passed over.
  for (std::size_t i = visible.size(); i-- > 0;)
    if (auto* panel = dynamic_cast<Panel*>(visible[i]); panel && panel->opaque) {
      const Rect r = panel->CanvasRect();
      if (r.x <= 0 && r.y <= 0 && r.x + r.w >= CANVAS_WIDTH && r.y + r.h >= CANVAS_HEIGHT) {
        first = i;
        coversWorld_ = true;
        break;
      }
    }
  for (std::size_t i = first; i < visible.size(); ++i) visible[i]->Draw(out);
}

}  // namespace horde
