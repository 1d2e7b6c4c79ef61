#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Widget.h"

namespace horde {

std::vector<Widget*> Canvas::VisibleWidgets() const {
  std::vector<Widget*> visible;
  for (Widget* widget : engine_.Widgets())
    if (widget->Enabled() && !widget->DestroyRequested() && !widget->Object().IsDestroyRequested() &&
        widget->Object().ActiveInHierarchy())
      visible.push_back(widget);
  return visible;
}

Widget* Canvas::WidgetAt(Vector2 screen) const {
  const Vector2 point = engine_.GetCamera().ScreenToCanvas(screen);
  auto widgets = VisibleWidgets();
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->CanvasRect().Contains(point)) return *it;
  return nullptr;
}

bool Canvas::IsPointerOverWidget(Vector2 screen) const { return WidgetAt(screen) != nullptr; }

bool Canvas::PointerDown(Vector2 screen) {
  Widget* hit = WidgetAt(screen);
  if (Widget* focused = focused_.Get(); focused && focused != hit) {
    focused_.Reset();
    focused->FocusLost();
  }
  if (!hit) return false;
  const Vector2 point = engine_.GetCamera().ScreenToCanvas(screen);
  if (hit->PointerDown(point)) {
    pressed_ = Ref<Widget>(hit);
    if (hit->WantsText()) focused_ = Ref<Widget>(hit);
  }
  return true;  // a widget hides what lies under it even when it does nothing with a press
}

void Canvas::PointerDrag(Vector2 screen) {
  if (Widget* widget = pressed_.Get()) widget->PointerDrag(engine_.GetCamera().ScreenToCanvas(screen));
}

void Canvas::PointerUp(Vector2 screen) {
  Widget* widget = pressed_.Get();
  pressed_.Reset();
  if (widget && widget->Visible()) widget->PointerUp(engine_.GetCamera().ScreenToCanvas(screen));
}

void Canvas::TextTyped(const std::string& text) {
  if (Widget* widget = focused_.Get(); widget && widget->Visible()) widget->TextTyped(text);
}

void Canvas::KeyTyped(int key) {
  if (Widget* widget = focused_.Get(); widget && widget->Visible()) {
    widget->KeyTyped(key);
    if (auto* field = dynamic_cast<InputField*>(widget); field && !field->Focused()) focused_.Reset();
  }
}

void Canvas::Draw(std::vector<DrawCommand>& out) const {
  for (Widget* widget : VisibleWidgets()) widget->Draw(out);
}

}  // namespace horde
