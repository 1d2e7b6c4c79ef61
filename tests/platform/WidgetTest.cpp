// Widgets through the real pointer and key path: buttons that can be made unclickable,
// sliders and text fields that report changes, and widgets hiding the world under them.

#include <gtest/gtest.h>

#include "platform/headless/HeadlessGame.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"

namespace horde {
namespace {

// Sits on the tile under the button, so its count tells whether a press got through to the world.
struct PressCounter : ComponentOf<PressCounter> {
  int presses = 0;
  void OnPointerDown(const PointerEvent&) override { ++presses; }
};

class WidgetTest : public ::testing::Test {
 protected:
  // Declared before engine, because members are initialised in declaration order and the reference
  // is taken from game.
  HeadlessGame game;
  Engine& engine = game.GetEngine();

  template <class T>
  T& Add(const std::string& name, Rect rect) {
    auto& widget = engine.CreateObject(name).AddComponent<T>();
    widget.rect = rect;
    return widget;
  }
  // Widget rectangles are in canvas units while pointer input is in screen units, so each point is
  // converted first.
  Vector2 CanvasPoint(float x, float y) { return engine.GetCamera().CanvasToScreen({x, y}); }
};

TEST_F(WidgetTest, AnUnclickableButtonIgnoresPressesAndStillHidesTheWorld) {
  SceneObject& tile = engine.CreateObject("Tile");
  tile.AddComponent<PolygonCollider>(PolygonCollider::Box(4, 4));
  auto& counter = tile.AddComponent<PressCounter>();
  // Covers x 560 to 720 and y 280 to 440, so the point (640, 360) used below is its centre.
  auto& button = Add<Button>("Btn_Single", {560, 280, 160, 160});
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  game.Advance();

  ASSERT_TRUE(game.ClickWidget("Btn_Single"));
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(false);
  // The click is still expected to find the button, so the unchanged count comes from the button
  // ignoring it and not from a missing target.
  ASSERT_TRUE(game.ClickWidget("Btn_Single"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter.presses, 0) << "the button lies over the tile";
  EXPECT_TRUE(engine.GetCanvas().IsPointerOverWidget(CanvasPoint(640, 360)));
  EXPECT_FALSE(engine.GetCanvas().IsPointerOverWidget(CanvasPoint(100, 100)));

  // With the button gone the same point reaches the tile, which also shows that the zero above
  // came from the covering and not from a press beside the tile.
  button.Object().SetActive(false);
  game.ClickScreen(CanvasPoint(640, 360));
  EXPECT_EQ(counter.presses, 1) << "a hidden widget catches nothing";
}

TEST_F(WidgetTest, AReleaseOffTheButtonDoesNotClick) {
  auto& button = Add<Button>("Btn", {0, 0, 100, 100});
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  game.Advance();
  game.Backend().Inject({InputEvent::Kind::PointerDown, CanvasPoint(50, 50), 0, Key::None, ""});
  // A frame between press and release lets the button take the press before the release arrives
  // elsewhere.
  game.Advance();
  game.Backend().Inject({InputEvent::Kind::PointerUp, CanvasPoint(400, 400), 0, Key::None, ""});
  game.Advance();
  EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
  auto& slider = Add<Slider>("MoneySlider", {100, 100, 200, 20});
  slider.minValue = 1;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  std::vector<float> seen;
  slider.onValueChanged = [&](float v) { seen.push_back(v); };
  // 4.4 rounds to 4 and is reported, 4.2 rounds to the same 4 and is not, and 50 is clamped to 10.
  // The silent change to 2 shows in Value but not in seen.
  slider.SetValue(4.4f);
  slider.SetValue(4.2f);  // still 4
  slider.SetValue(50);
  slider.SetValueWithoutNotify(2);
  EXPECT_EQ(seen, (std::vector<float>{4, 10}));
  EXPECT_EQ(slider.Value(), 2);

  game.Advance();
  // The slider spans x 100 to 300, so 299.5 lies just inside it at 199.5 / 200 of the width. That
  // share of the range 1 to 10 is about 9.98, which rounds to 10.
  game.ClickScreen(CanvasPoint(299.5f, 110));  // the right end
  EXPECT_EQ(slider.Value(), 10);
}

TEST_F(WidgetTest, TextFieldTakesTypingAfterAPressAndReportsEachChange) {
  auto& field = Add<InputField>("Input_Username", {100, 100, 300, 50});
  // The limit counts characters, not bytes: "Zoë" is three characters in four UTF-8 bytes, so two
  // more fit and "mbie!" is cut to "mb".
  field.characterLimit = 5;
  std::vector<std::string> changes;
  std::string ended;
  field.onValueChanged = [&](const std::string& text) { changes.push_back(text); };
  field.onEndEdit = [&](const std::string& text) { ended = text; };
  game.Advance();

  game.Type("ignored");  // not focused yet
  EXPECT_TRUE(changes.empty());
  game.ClickWidget("Input_Username");
  game.Type("Zoë");
  game.Type("mbie!");
  game.PressKey(Key::Backspace);
  // One report for each call that changed the text, not one for each letter.
  EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoëmb", "Zoëm"}));
  // Enter ends the edit: it hands over the final text and gives up the focus.
  game.PressKey(Key::Enter);
  EXPECT_EQ(ended, "Zoëm");
  EXPECT_FALSE(field.Focused());
}

TEST_F(WidgetTest, EditingAFieldWithTextStartsWithTheWholeTextSelected) {
  auto& field = Add<InputField>("Input_Username", {100, 100, 300, 50});
  field.SetTextWithoutNotify("No-Name");
  game.Advance();
  struct Case {
    // Pressed before typed is entered; an empty typed means that nothing is typed.
    std::vector<Key> keys;
    std::string typed;
    std::string result;
  };
  const std::vector<Case> cases = {
      {{}, "Ann", "Ann"},                            // typing replaces the selected text
      {{Key::Backspace}, "", ""},                    // Backspace empties it
      {{Key::Delete}, "", ""},                       // so does Delete
      {{Key::End}, "!", "No-Name!"},                 // End keeps it and types after it
      {{Key::Right, Key::Backspace}, "", "No-Nam"},  // after an arrow Backspace takes one letter
  };
  for (const auto& c : cases) {
    // Restores the text that the previous row changed. Together with the Enter at the end of the
    // loop, which ends the edit, this lets each click start a new edit with a new selection.
    field.SetTextWithoutNotify("No-Name");
    game.ClickWidget("Input_Username");
    EXPECT_TRUE(field.WholeTextSelected());
    for (Key key : c.keys) game.PressKey(key);
    if (!c.typed.empty()) game.Type(c.typed);
    EXPECT_EQ(field.GetText(), c.result) << c.typed;
    game.PressKey(Key::Enter);
  }
  // Tab then Enter starts editing the same way; an empty field has nothing to select.
  game.PressKey(Key::Tab);
  // The last row left "No-Nam" in the field, so there is text to select.
  game.PressKey(Key::Enter);
  EXPECT_TRUE(field.WholeTextSelected());
  // Ends this edit, so that the click below starts another one on the empty text.
  game.PressKey(Key::Enter);
  field.SetTextWithoutNotify("");
  game.ClickWidget("Input_Username");
  EXPECT_FALSE(field.WholeTextSelected());
}

TEST_F(WidgetTest, ChildRectanglesFollowTheirParentWidget) {
  SceneObject& window = engine.CreateObject("InfoBubble");
  auto& panel = window.AddComponent<Panel>();
  panel.rect = {100, 50, 300, 200};
  auto& label = engine.CreateObject("RankInfoTxt", "Untagged", &window).AddComponent<Text>();
  // Relative to the panel: 100 + 10 and 50 + 20 give the canvas position (110, 70), while the size
  // stays the label's own.
  label.rect = {10, 20, 100, 30};
  EXPECT_EQ(label.CanvasRect(), (Rect{110, 70, 100, 30}));
  // No frame runs in this test, so CanvasRect has to follow the move at once.
  panel.SetCanvasPosition({0, 0});
  EXPECT_EQ(label.CanvasRect(), (Rect{10, 20, 100, 30}));
  EXPECT_EQ(label.RectSize(), (Vector2{100, 30}));
}

TEST_F(WidgetTest, ButtonsLookHoveredPressedDisabledAndFocused) {
  auto& button = Add<Button>("Btn_Look", {100, 100, 200, 80});
  Add<Button>("Btn_Other", {100, 300, 200, 80});
  game.Advance();
  // Returns copies of the button's draw commands, so that looks from earlier frames can still be
  // compared after later ones are drawn.
  auto looks = [&] {
    std::vector<DrawCommand> mine;
    for (auto& command : game.Backend().lastFrame.canvas)
      if (command.owner == "Btn_Look") mine.push_back(command);
    return mine;
  };
  const auto normal = looks();
  // Makes indexing the first command valid and sets the count without a focus frame, which the
  // checks after Tab build on.
  ASSERT_EQ(normal.size(), 1u);
  game.Backend().Inject({InputEvent::Kind::PointerMove, CanvasPoint(150, 140), 0, Key::None, ""});
  game.Advance();
  const auto hovered = looks();
  game.Backend().Inject({InputEvent::Kind::PointerDown, CanvasPoint(150, 140), 0, Key::None, ""});
  game.Advance();
  const auto pressed = looks();
  game.Backend().Inject({InputEvent::Kind::PointerUp, CanvasPoint(150, 140), 0, Key::None, ""});
  // Moves the pointer off both buttons before the button is disabled, so the disabled colour is
  // not taken while hovering.
  game.Backend().Inject({InputEvent::Kind::PointerMove, CanvasPoint(1000, 600), 0, Key::None, ""});
  game.Advance();
  button.SetInteractable(false);
  game.Advance();
  const auto disabled = looks();
  button.SetInteractable(true);
  game.PressKey(Key::Tab);
  // Read without another Advance, so the key press itself must have led to a new frame.
  const auto focused = looks();
  std::vector<Color> colours = {normal[0].color, hovered[0].color, pressed[0].color, disabled[0].color};
  // Compares each pair once, six in all. The indices in a failure message follow the order normal,
  // hovered, pressed, disabled, so "1 and 3" means that hovered and disabled look alike.
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j) EXPECT_NE(colours[i], colours[j]) << i << " and " << j;
  EXPECT_EQ(focused.size(), 5u) << "the button and the four sides of its focus frame";
  // Tab goes on to the next button and takes the frame with it.
  game.PressKey(Key::Tab);
  EXPECT_EQ(looks().size(), 1u);
  EXPECT_EQ(engine.GetCanvas().KeyFocus()->Object().Name(), "Btn_Other");
}

TEST_F(WidgetTest, AnUnclickableButtonsLabelFadesWithIt) {
  auto& button = Add<Button>("Btn_Start", {100, 100, 200, 80});
  auto& label = engine.CreateObject("Btn_Start_Label").AddComponent<Text>();
  // The label is an object of its own, and this parent link is all that ties it to the button's
  // state.
  label.Object().SetParent(&button.Object());
  label.rect = {0, 0, 200, 80};
  label.text = "Single player";
  label.color = {1, 1, 1, 1};
  // Draws a frame first, so each reading shows the state set just before it. The result -1 means
  // that the label was not drawn.
  auto labelAlpha = [&] {
    game.Advance();
    for (auto& command : game.Backend().lastFrame.canvas)
      if (command.owner == "Btn_Start_Label") return command.color.a;
    return -1.f;
  };
  EXPECT_EQ(labelAlpha(), 1);
  button.SetInteractable(false);
  EXPECT_LT(labelAlpha(), 0.6f);
  button.SetInteractable(true);
  // The test sets label.color only once, so full alpha here shows that the fade does not stick
  // after the button is clickable again.
  EXPECT_EQ(labelAlpha(), 1);
}

}  // namespace
}  // namespace horde
