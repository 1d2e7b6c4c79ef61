#pragma once
// Interface widgets on the 1280 x 720 reference canvas that every backend scales to its
// window. A widget's rectangle is relative to the top-left corner of its nearest parent
// widget; it shows while its object is active. Later objects draw on top of earlier ones.

#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/core/Component.h"

namespace horde {

class Widget : public Component {
 public:
  Widget() { WantHooks(HookWidget); }

  /// x, y from the parent widget's top-left corner (canvas pixels); w, h its size.
  Rect rect;
  /// Whether the widget catches the pointer (and hides what is under it).
  bool raycastTarget = true;

  /// The rectangle in canvas pixels.
  Rect CanvasRect() const;
  Vector2 RectSize() const { return {rect.w, rect.h}; }
  void SetCanvasPosition(Vector2 topLeft);
  bool Visible() const { return IsActiveAndEnabled(); }

  /// Draw commands of this widget, in canvas pixels.
  virtual void Draw(std::vector<struct DrawCommand>& out) const = 0;
  // Pointer handling in canvas pixels; return true if the widget used the event.
  virtual bool PointerDown(Vector2) { return false; }
  virtual void PointerDrag(Vector2) {}
  virtual void PointerUp(Vector2) {}
  virtual bool WantsText() const { return false; }
  virtual void TextTyped(const std::string&) {}
  virtual void KeyTyped(int /*key*/) {}
  virtual void FocusLost() {}
  /// Whether Tab can move the keyboard focus here.
  virtual bool Focusable() const { return false; }
  /// A key while this widget has the keyboard focus; true if the widget used it.
  virtual bool FocusKey(int /*key*/) { return false; }

  /// The pointer rests over the widget; set by the canvas.
  bool hovered = false;
  /// The keyboard focus is here (Tab); set by the canvas.
  bool keyFocused = false;

 protected:
  /// The frame drawn around a widget that has the keyboard focus.
  void DrawFocus(std::vector<DrawCommand>& out) const;
};

/// A plain rectangle of colour or picture behind other widgets (named "Screen..." or "...Window").
class Panel : public ComponentOf<Panel, Widget> {
 public:
  Color color{0.1f, 0.1f, 0.12f, 0.9f};
  std::string picture;
  /// A window over the screens: while it shows, Tab moves only among its own controls.
  bool modal = false;
  /// Nothing behind it shows through: a shown opaque panel over the whole canvas hides the
  /// world and the widgets before it, which are then not drawn at all.
  bool opaque = false;
  void Draw(std::vector<DrawCommand>& out) const override;
};

class Image : public ComponentOf<Image, Widget> {
 public:
  Image() { raycastTarget = false; }
  std::string picture;
  Color color;
  void SetPicture(std::string name) { picture = std::move(name); }
  void Draw(std::vector<DrawCommand>& out) const override;
};

class Text : public ComponentOf<Text, Widget> {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  Color color;
  float fontSize = 28;
  int align = 0;  // -1 left, 0 centre, 1 right
  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
  void Draw(std::vector<DrawCommand>& out) const override;
};

class Button : public ComponentOf<Button, Widget> {
 public:
  Color color{0.22f, 0.45f, 0.3f, 1};
  std::string picture;
  /// An unclickable button is drawn dimmed and ignores presses.
  bool interactable = true;
  /// Tests and tools only: the game's buttons are bound in the scene data (onClickHandler).
  std::function<void()> onClick;
  /// The handler of the scene data ("MenuController.Options"), called with this button.
  std::string onClickHandler;

  bool Interactable() const { return interactable; }
  void SetInteractable(bool value) { interactable = value; }
  bool Pressed() const { return pressed; }
  /// Presses the button as the pointer would (for code paths and tests).
  void Click();
  void Draw(std::vector<DrawCommand>& out) const override;
  bool PointerDown(Vector2 canvas) override;
  void PointerUp(Vector2 canvas) override;
  bool Focusable() const override { return interactable; }
  /// Enter and Space press the button.
  bool FocusKey(int key) override;

 private:
  bool pressed = false;
};

class Slider : public ComponentOf<Slider, Widget> {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Color color{0.3f, 0.6f, 0.9f, 1};
  /// Tests and tools only: the game's sliders are bound in the scene data.
  std::function<void(float)> onValueChanged;
  /// The handler of the scene data, called with this slider after each change.
  std::string onValueChangedHandler;

  float Value() const { return value; }
  /// Clamps (and rounds for whole numbers); notifies when the value changes.
  void SetValue(float v);
  /// Sets without notifying (for filling a form from stored settings).
  void SetValueWithoutNotify(float v);
  void Draw(std::vector<DrawCommand>& out) const override;
  bool PointerDown(Vector2 canvas) override;
  void PointerDrag(Vector2 canvas) override;
  bool Focusable() const override { return true; }
  /// Left and Right (and Down and Up) move the value by a tenth of the range, or by one.
  bool FocusKey(int key) override;

 private:
  float Clamp(float v) const;
  float value = 0;
};

class InputField : public ComponentOf<InputField, Widget> {
 public:
  std::string placeholder;
  int characterLimit = 0;  // 0: no limit
  float fontSize = 28;
  /// Tests and tools only: the game's fields are bound in the scene data.
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;
  /// Handlers of the scene data, called with this field after each change and at the end of
  /// editing.
  std::string onValueChangedHandler;
  std::string onEndEditHandler;

  const std::string& GetText() const { return text; }
  /// Sets the text (cut to the limit) and notifies a change.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool Focused() const { return focused; }
  void Draw(std::vector<DrawCommand>& out) const override;
  bool PointerDown(Vector2 canvas) override;
  bool WantsText() const override { return true; }
  void TextTyped(const std::string& typed) override;
  void KeyTyped(int key) override;
  void FocusLost() override;
  bool Focusable() const override { return true; }
  /// Enter or Space starts editing the text.
  bool FocusKey(int key) override;
  /// Editing starts with the whole text selected: typing replaces it, Backspace or Delete
  /// empties it, an arrow, Home or End keeps it and puts the caret after it.
  bool WholeTextSelected() const { return selected; }

 private:
  void StartEditing();
  std::string text;
  bool focused = false;
  bool selected = false;
};

}  // namespace horde
