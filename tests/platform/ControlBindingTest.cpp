// Controls bound by name in the scene data: a known name calls its handler with the control,
// through the pointer and key paths; an unknown one stops the scene load and says where.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ControlHandlers.h"
#include "platform/ui/Widget.h"

namespace horde {
namespace {

void WriteScene(const ScratchFolder& assets, const std::string& name, const std::string& json) {
  std::filesystem::create_directories(assets.Path() / "scenes");
  std::ofstream(assets / ("scenes/" + name)) << json;
}

// The scene file includes the file that holds the controls, so the error must name the latter.
constexpr const char* CONTROLS_SCENE = R"({"include": ["controls.json"]})";

std::string Controls(const std::string& buttonHandler) {
  return R"({"objects": [
    {"name": "Btn_Go", "components": [{"type": "Button", "rect": [100, 100, 200, 80], "onClick": ")" +
         buttonHandler + R"("}]},
    {"name": "VolumeSlider", "components": [{"type": "Slider", "rect": [100, 300, 400, 40],
      "onValueChanged": "Tester.Record"}]},
    {"name": "NameField", "components": [{"type": "InputField", "rect": [100, 400, 400, 50],
      "onValueChanged": "Tester.Record", "onEndEdit": "Tester.Record"}]}
  ]})";
}

TEST(ControlBindingTest, NamedHandlersRunWithTheirControlFromPointerAndKeys) {
  std::vector<std::string> calls;
  ControlHandlers::Register("Tester.Record", [&](SceneObject& control) { calls.push_back(control.Name()); });
  ScratchFolder assets;
  WriteScene(assets, "Controls.json", CONTROLS_SCENE);
  WriteScene(assets, "controls.json", Controls("Tester.Record"));
  HeadlessGame game(assets.Path().string());
  ASSERT_TRUE(game.LoadScene("Controls"));
  game.Advance();
  ASSERT_TRUE(game.ClickWidget("Btn_Go"));
  ASSERT_TRUE(game.ClickWidget("VolumeSlider"));
  ASSERT_TRUE(game.ClickWidget("NameField"));
  game.Type("A");
  game.PressKey(Key::Enter);
  EXPECT_EQ(calls, (std::vector<std::string>{"Btn_Go", "VolumeSlider", "NameField", "NameField"}));
  // Tab from the field goes back to the button; Space presses it.
  calls.clear();
  game.PressKey(Key::Tab);
  game.PressKey(Key::Space);
  EXPECT_EQ(calls, (std::vector<std::string>{"Btn_Go"}));
}

TEST(ControlBindingTest, AnUnknownHandlerStopsTheLoadNamingFileElementAndName) {
  ControlHandlers::Register("Tester.Record", [](SceneObject&) {});
  ScratchFolder assets;
  WriteScene(assets, "Controls.json", CONTROLS_SCENE);
  WriteScene(assets, "controls.json", Controls("Tester.Recrod"));
  HeadlessGame game(assets.Path().string());
  EXPECT_FALSE(game.LoadScene("Controls"));
  const std::string error = game.GetEngine().Loader().LastError();
  EXPECT_NE(error.find("controls.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Btn_Go"), std::string::npos) << error;
  EXPECT_NE(error.find("Tester.Recrod"), std::string::npos) << error;
}

}  // namespace
}  // namespace horde
