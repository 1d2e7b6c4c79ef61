#pragma once
// The interface layer: draws the active widgets, finds the widget under the pointer, and
// routes presses, drags and typed text to widgets before anything in the world sees them. It
// also keeps the hover and the keyboard focus: Tab moves the focus among the shown controls
// (only inside a shown modal window, if there is one), Enter and Space press the focused one;
// Enter with nothing focused presses a shown modal window's first control.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/core/Ref.h"

namespace horde {

class Widget;
class Engine;
class SceneObject;
struct DrawCommand;

class Canvas {
 public:
  explicit Canvas(Engine& engine) : engine_(engine) {}
  /// Whether a pointer-catching widget lies under the screen position.
  bool IsPointerOverWidget(Vector2 screen) const;
  /// The topmost visible pointer-catching widget at the screen position, or nullptr.
  Widget* WidgetAt(Vector2 screen) const;

  /// Returns true if a widget took the press.
  bool PointerDown(Vector2 screen);
  void PointerDrag(Vector2 screen);
  void PointerUp(Vector2 screen);
  /// The pointer moved with no widget pressed: updates the hover.
  void PointerMoved(Vector2 screen);
  bool HasPressedWidget() const { return static_cast<bool>(pressed_); }
  void TextTyped(const std::string& text);
  /// A key press; true if the interface used it (a text field, Tab, or the focused control),
  /// so the game does not see it.
  bool KeyTyped(int key);

  /// The control that has the keyboard focus, or nullptr.
  Widget* KeyFocus() const;
  /// Moves the keyboard focus to the next (or previous) focusable shown control.
  void MoveFocus(bool forward = true);
  /// No control has the keyboard focus any more: Enter and the arrows reach the game again.
  void ClearKeyFocus() { SetKeyFocus(nullptr); }

  /// Every visible widget in drawing order (scene order, parents before children).
  std::vector<Widget*> VisibleWidgets() const;
  void Draw(std::vector<DrawCommand>& out);
  /// The last Draw found an opaque panel over the whole canvas: the world does not show.
  bool CoversWorld() const { return coversWorld_; }

 private:
  std::vector<Widget*> FocusOrder() const;
  /// The last shown `"modal": true` panel, or nullptr.
  const SceneObject* ModalWindow() const;
  void SetKeyFocus(Widget* widget);
  Engine& engine_;
  Ref<Widget> pressed_;
  Ref<Widget> focused_;
  Ref<Widget> keyFocus_;
  Ref<Widget> hovered_;
  Vector2 pointer_{-1, -1};
  bool coversWorld_ = false;
};

}  // namespace horde
