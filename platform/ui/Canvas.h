#pragma once
// The interface layer: draws the active widgets, finds the widget under the pointer, and
// routes presses, drags and typed text to widgets before anything in the world sees them.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/core/Ref.h"

namespace horde {

class Widget;
class Engine;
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
  bool HasPressedWidget() const { return static_cast<bool>(pressed_); }
  void TextTyped(const std::string& text);
  void KeyTyped(int key);

  /// Every visible widget in drawing order (scene order, parents before children).
  std::vector<Widget*> VisibleWidgets() const;
  void Draw(std::vector<DrawCommand>& out) const;

 private:
  Engine& engine_;
  Ref<Widget> pressed_;
  Ref<Widget> focused_;
};

}  // namespace horde
