/*
 * Turns each widget's state into draw commands and turns pointer and key events into state changes
 * and notifications. Positions go through CanvasRect, which adds up the parents' offsets, so
 * drawing and hit tests agree. A change is stored before its notification, so a handler reads the
 * new value from the control. Where a control has both a bound function and a handler name, the
 * function wins and the name is not called. Setting a value equal to the present one notifies
 * nobody.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

#include "platform/core/Backend.h"
#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/ControlHandlers.h"

namespace horde {

namespace {

Color Dimmed(Color c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.7f}; }
// Colour parts stop at 1 when lightened and alpha stays as it is: a green of 0.45 hovered becomes
// 0.585, while 0.9 becomes 1.
Color Scaled(Color c, float factor) {
  return {std::min(1.f, c.r * factor), std::min(1.f, c.g * factor), std::min(1.f, c.b * factor), c.a};
}
// How much a hovered button lightens and a pressed one darkens.
constexpr float HOVER_LIGHTEN = 1.3f;
constexpr float PRESS_DARKEN = 0.7f;
// The keyboard focus frame: its thickness in canvas pixels and its colour.
constexpr float FOCUS_FRAME = 4;
constexpr Color FOCUS_COLOR{1.f, 0.85f, 0.2f, 1};
// Arrow keys move a slider by this share of its range.
constexpr float SLIDER_KEY_STEP = 0.1f;

bool IsPressKey(int key) { return key == static_cast<int>(Key::Enter) || key == static_cast<int>(Key::Space); }

DrawCommand RectCommand(const Rect& rect, Color color, const std::string& owner) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Rect;
  command.rect = rect;
  command.color = color;
  command.owner = owner;
  return command;
}

DrawCommand PictureCommand(const Rect& rect, const std::string& picture, Color color, const std::string& owner) {
  DrawCommand command = RectCommand(rect, color, owner);
  command.kind = DrawCommand::Kind::Picture;
  command.picture = picture;
  return command;
}

DrawCommand TextCommand(const Rect& rect, const std::string& text, Color color, float size, int align,
                        const std::string& owner) {
  DrawCommand command = RectCommand(rect, color, owner);
  command.kind = DrawCommand::Kind::Text;
  command.text = text;
  command.fontSize = size;
  command.align = align;
  return command;
}

// Removes the last UTF-8 character, not just its last byte.
void PopCharacter(std::string& text) {
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx. The loop removes those
    // and stops once it has removed the first byte: for C3 A9 both bytes go, for a plain letter
    // one.
    if ((last & 0xC0) != 0x80) break;
  }
}

// Counts the bytes that begin a character, so C3 A9 counts as one.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

Rect Widget::CanvasRect() const {
  Rect result = rect;
  // Parents without a widget are passed over. The nearest parent widget's CanvasRect already
  // includes its own ancestors, so the walk must stop there or offsets would be added twice.
  for (const SceneObject* p = Object().Parent(); p; p = p->Parent()) {
    if (auto* parent = p->GetComponent<Widget>()) {
      Rect outer = parent->CanvasRect();
      result.x += outer.x;
      result.y += outer.y;
      break;
    }
  }
  return result;
}

void Widget::SetCanvasPosition(Vector2 topLeft) {
  // Moves by the difference, which leaves the parent's offset out: with the parent at x 100 and
  // rect.x 20, a target of 150 gives 20 + (150 - 120) = 50.
  Rect now = CanvasRect();
  rect.x += topLeft.x - now.x;
  rect.y += topLeft.y - now.y;
}

void Widget::DrawFocus(std::vector<DrawCommand>& out) const {
  if (!keyFocused) return;
  const Rect r = CanvasRect();
  const float t = FOCUS_FRAME;
  const std::string& owner = Object().Name();
  // The frame lies outside the widget. The top and bottom strips are longer by the thickness at
  // both ends to fill the corners: 108 pixels for a widget 100 wide.
  out.push_back(RectCommand({r.x - t, r.y - t, r.w + 2 * t, t}, FOCUS_COLOR, owner));
  out.push_back(RectCommand({r.x - t, r.y + r.h, r.w + 2 * t, t}, FOCUS_COLOR, owner));
  out.push_back(RectCommand({r.x - t, r.y, t, r.h}, FOCUS_COLOR, owner));
  out.push_back(RectCommand({r.x + r.w, r.y, t, r.h}, FOCUS_COLOR, owner));
}

void Panel::Draw(std::vector<DrawCommand>& out) const {
  if (!picture.empty())
    out.push_back(PictureCommand(CanvasRect(), picture, color, Object().Name()));
  else
    out.push_back(RectCommand(CanvasRect(), color, Object().Name()));
}

void Image::Draw(std::vector<DrawCommand>& out) const {
  // Without a picture and with zero alpha an image draws nothing, whereas a panel in the same
  // state still adds its rectangle.
  if (!picture.empty())
    out.push_back(PictureCommand(CanvasRect(), picture, color, Object().Name()));
  else if (color.a > 0)
    out.push_back(RectCommand(CanvasRect(), color, Object().Name()));
}

void Text::Draw(std::vector<DrawCommand>& out) const {
  if (text.empty()) return;
  // A button's label fades with its button, so an unclickable button reads as one.
  const SceneObject* parent = Object().Parent();
  // Only the direct parent is looked at; a label nested deeper does not fade.
  const Button* button = parent ? parent->GetComponent<Button>() : nullptr;
  const Color shown = button && !button->Interactable() ? Color{color.r, color.g, color.b, color.a * 0.5f} : color;
  out.push_back(TextCommand(CanvasRect(), text, shown, fontSize, align, Object().Name()));
}

void Button::Click() {
  if (!interactable) return;
  if (onClick)
    onClick();
  else if (!onClickHandler.empty())
    ControlHandlers::Call(onClickHandler, Object());
}

void Button::Draw(std::vector<DrawCommand>& out) const {
  Color shown = color;
  // The order sets the priority: a disabled button stays dimmed even when pressed or hovered, and
  // a pressed one darkens even under the pointer.
  if (!interactable)
    shown = Dimmed(color);
  else if (pressed)
    shown = Scaled(color, PRESS_DARKEN);
  else if (hovered || keyFocused)
    shown = Scaled(color, HOVER_LIGHTEN);
  if (!picture.empty())
    out.push_back(PictureCommand(CanvasRect(), picture, shown, Object().Name()));
  else
    out.push_back(RectCommand(CanvasRect(), shown, Object().Name()));
  if (interactable) DrawFocus(out);
}

bool Button::FocusKey(int key) {
  // Other keys are refused, so the canvas can report them as unused and the game gets them.
  if (!IsPressKey(key)) return false;
  Click();
  return true;
}

bool Button::PointerDown(Vector2) {
  // A disabled button takes the press as well; Draw keeps it dimmed and Click refuses to act.
  pressed = true;
  return true;
}

void Button::PointerUp(Vector2 canvas) {
  const bool inside = CanvasRect().Contains(canvas);
  // Cleared before Click, so the handler finds the button at rest.
  pressed = false;
  // A press that slides off the button before release does not count, as on every desktop.
  if (inside) Click();
}

float Slider::Clamp(float v) const {
  // The bounds are sorted first because std::clamp needs low <= high; a slider whose minValue is
  // the larger one therefore works too.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  // The cast cuts towards zero, so half is added away from zero first: 2.5 becomes 3 and -2.5
  // becomes -3.
  if (wholeNumbers) v = static_cast<float>(static_cast<long>(v + (v >= 0 ? 0.5f : -0.5f)));
  return v;
}

void Slider::SetValue(float v) {
  const float clamped = Clamp(v);
  // A drag that stays within the same whole number, or beyond an end, notifies once and not at
  // every move.
  if (clamped == value) return;
  value = clamped;
  if (onValueChanged)
    onValueChanged(value);
  else if (!onValueChangedHandler.empty())
    ControlHandlers::Call(onValueChangedHandler, Object());
}

bool Slider::FocusKey(int key) {
  const float step = wholeNumbers ? 1.f : (maxValue - minValue) * SLIDER_KEY_STEP;
  if (key == static_cast<int>(Key::Right) || key == static_cast<int>(Key::Up))
    SetValue(value + step);
  else if (key == static_cast<int>(Key::Left) || key == static_cast<int>(Key::Down))
    SetValue(value - step);
  else
    return false;
  // True even at the end of the range, where the value no longer changes, so the arrow key does
  // not slip through to the game.
  return true;
}

void Slider::SetValueWithoutNotify(float v) { value = Clamp(v); }

void Slider::Draw(std::vector<DrawCommand>& out) const {
  const Rect r = CanvasRect();
  const float span = maxValue - minValue;
  // An empty range would divide by zero; the knob then stays at the left end.
  const float fraction = span != 0 ? (value - minValue) / span : 0;
  out.push_back(RectCommand({r.x, r.y + r.h * 0.35f, r.w, r.h * 0.3f}, {0.2f, 0.2f, 0.25f, 1}, Object().Name()));
  out.push_back(RectCommand({r.x, r.y + r.h * 0.35f, r.w * fraction, r.h * 0.3f}, color, Object().Name()));
  const Color knob = hovered || keyFocused ? FOCUS_COLOR : Color{0.95f, 0.95f, 0.95f, 1};
  // The knob is centred on the value: at height 40 it is 24 wide and starts 12 to the left, so at
  // either end of the range it sticks out 12 pixels past the track.
  out.push_back(RectCommand({r.x + r.w * fraction - r.h * 0.3f, r.y, r.h * 0.6f, r.h}, knob, Object().Name()));
  DrawFocus(out);
}

bool Slider::PointerDown(Vector2 canvas) {
  // A press moves the value to the pointer at once, without waiting for a drag.
  PointerDrag(canvas);
  return true;
}

void Slider::PointerDrag(Vector2 canvas) {
  const Rect r = CanvasRect();
  if (r.w <= 0) return;
  // A pointer past either end gives that end's value. With the slider at x 100 and 200 wide, x 150
  // gives a quarter of the range.
  SetValue(minValue + (maxValue - minValue) * std::clamp((canvas.x - r.x) / r.w, 0.f, 1.f));
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text = value;
  // The limit counts characters, not bytes, and the excess is cut from the end. Zero or less means
  // no cut.
  if (characterLimit > 0)
    while (CharacterCount(text) > static_cast<std::size_t>(characterLimit)) PopCharacter(text);
}

void InputField::SetText(const std::string& value) {
  const std::string before = text;
  SetTextWithoutNotify(value);
  // Compared after the cut: with a limit of 3, typing d after abc leaves abc and notifies nobody.
  if (text == before) return;
  if (onValueChanged)
    onValueChanged(text);
  else if (!onValueChangedHandler.empty())
    ControlHandlers::Call(onValueChangedHandler, Object());
}

void InputField::StartEditing() {
  focused = true;
  // An empty text has nothing to select, so the caret shows at once.
  selected = !text.empty();
}

bool InputField::FocusKey(int key) {
  // A field already being edited refuses, as its keys go through KeyTyped.
  if (!IsPressKey(key) || focused) return false;
  StartEditing();
  return true;
}

void InputField::Draw(std::vector<DrawCommand>& out) const {
  const Rect r = CanvasRect();
  out.push_back(RectCommand(r, focused ? Color{0.95f, 0.95f, 0.9f, 1} : Color{0.85f, 0.85f, 0.8f, 1}, Object().Name()));
  const bool empty = text.empty();
  std::string shown = empty ? placeholder : text;
  // The caret is a plain bar after the last character, since text is added and removed only at the
  // end. The placeholder gives way as soon as editing starts.
  if (focused) shown = selected ? text : text + "|";
  if (focused && selected)
    out.push_back(RectCommand({r.x + 6, r.y + 6, r.w - 12, r.h - 12}, Color{0.6f, 0.78f, 1, 1}, Object().Name()));
  out.push_back(TextCommand({r.x + 10, r.y, r.w - 20, r.h}, shown,
                            empty && !focused ? Color{0.4f, 0.4f, 0.4f, 1} : Color{0.05f, 0.05f, 0.05f, 1}, fontSize,
                            -1, Object().Name()));
  if (!focused) DrawFocus(out);
}

bool InputField::PointerDown(Vector2) {
  // A second press into the field being edited only drops the selection.
  if (focused)
    selected = false;
  else
    StartEditing();
  return true;
}

void InputField::TextTyped(const std::string& typed) {
  if (!focused) return;
  // A selected text is replaced as a whole: typing x over abc gives x, while without the selection
  // it gives abcx.
  SetText((selected ? std::string() : text) + typed);
  selected = false;
}

void InputField::KeyTyped(int key) {
  if (!focused) return;
  // Must come before the plain Backspace branch, which would take off just one character. Without
  // a selection Delete does nothing, as the caret is at the end.
  if (selected && (key == static_cast<int>(Key::Backspace) || key == static_cast<int>(Key::Delete))) {
    selected = false;
    SetText("");
  } else if (key == static_cast<int>(Key::Left) || key == static_cast<int>(Key::Right) ||
             key == static_cast<int>(Key::Home) || key == static_cast<int>(Key::End)) {
    selected = false;
  } else if (key == static_cast<int>(Key::Backspace)) {
    std::string shorter = text;
    PopCharacter(shorter);
    SetText(shorter);
  } else if (key == static_cast<int>(Key::Enter) || key == static_cast<int>(Key::Escape) ||
             key == static_cast<int>(Key::Tab)) {
    // Escape ends editing just as Enter and Tab do: the typed text stays and is reported.
    FocusLost();
  }
}

void InputField::FocusLost() {
  // Makes the end of editing report once, however many times this is called. The flags are cleared
  // before the handler runs, so a handler that ends up here again returns at once.
  if (!focused) return;
  focused = false;
  selected = false;
  if (onEndEdit)
    onEndEdit(text);
  else if (!onEndEditHandler.empty())
    ControlHandlers::Call(onEndEditHandler, Object());
}

}  // namespace horde
