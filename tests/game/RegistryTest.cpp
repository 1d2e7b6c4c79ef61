// The single shared instance of a manager and the registry of named interface elements.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "menu/SoldierBtn.h"
#include "pieces/PlayerSoldier.h"
#include "platform/core/Singleton.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"

namespace horde {
namespace {

// Writes two small scenes as JSON into a temporary folder, plays them in a headless game and
// checks which manager and which named elements can be reached afterwards. The fixture has to
// write the files before it creates the game on that folder. Its tests load "First", change
// something (the scene, an object, an element's visibility) and, where the change needs a frame,
// advance the game before reading the shared instances again. The last two tests build the game
// without that folder and put the menu and match scenes through the same registry. The empty
// manager class gives the singleton base a type that no game code shares.
class TestManager : public SingletonOf<TestManager> {};

// Two tiny scenes in a folder of their own: each has a Globals, a TestManager and elements.
class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() {
    RegisterGameComponents();
    // Ties the string "TestManager" in a scene's JSON to the class above. The JSON argument goes
    // unused because the component has no settings.
    SceneLoader::Register("TestManager", [](SceneObject& object, const nlohmann::json&) {
      object.AddComponent<TestManager>();
      return true;
    });
    // The process id keeps test processes running side by side from writing into, or deleting,
    // each other's scenes.
    folder = std::filesystem::temp_directory_path() / ("registry-test-" + std::to_string(::getpid()));
    // An ofstream does not create missing folders, so this must come before WriteScene.
    std::filesystem::create_directories(folder / "scenes");
    WriteScene("First", {"Title", "Window"});
    WriteScene("Second", {"Other"});
    game = std::make_unique<HeadlessGame>(folder.string());
  }
  ~RegistryTest() override {
    // Members are destroyed after this body ends, so without the reset the game would still be
    // alive while its folder is deleted.
    game.reset();
    std::filesystem::remove_all(folder);
  }

  // Each name in elements becomes an active 10 by 10 text tagged StageObject. Manager, Hidden,
  // Registry and Canvas go into every scene.
  void WriteScene(const std::string& name, const std::vector<std::string>& elements) {
    nlohmann::json objects = nlohmann::json::array();
    // The nested braces make an array holding one object: [{"type": "TestManager"}].
    objects.push_back({{"name", "Manager"}, {"components", {{{"type", "TestManager"}}}}});
    for (auto& element : elements)
      objects.push_back(
          {{"name", element}, {"tag", "StageObject"}, {"components", {{{"type", "Text"}, {"rect", {0, 0, 10, 10}}}}}});
    objects.push_back({{"name", "Hidden"}, {"tag", "StageObject"}, {"active", false}});
    objects.push_back({{"name", "Registry"}, {"components", {{{"type", "Globals"}}}}});
    // Listed after the Globals object, yet the overlay test finds it by name, so registration must
    // not depend on the order in the file. Its alpha starts at 0.
    objects.push_back({{"name", "Canvas"},
                       {"tag", "StageObject"},
                       {"components", {{{"type", "Image"}, {"rect", {0, 0, 1280, 720}}, {"color", {0, 0, 0, 0}}}}}});
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // game reads it.
    std::ofstream(folder / "scenes" / (name + ".json")) << nlohmann::json{{"objects", objects}}.dump();
  }

  // Unlike the game's own LoadScene, this reports no failure, so callers must check Instance()
  // before using it.
  void SwitchTo(const std::string& scene) {
    game->GetEngine().LoadScene(scene);
    game->Advance();
  }

  std::filesystem::path folder;
  // A pointer, so that the game can be created after the scene files and released before the
  // folder goes.
  std::unique_ptr<HeadlessGame> game;
};

TEST_F(RegistryTest, InstanceRebindsToTheNewSceneAfterASwitch) {
  ASSERT_TRUE(game->LoadScene("First"));
  TestManager* first = TestManager::Instance();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Globals::Instance(), nullptr);
  EXPECT_EQ(TestManager::Instance(), first) << "held while it lives";
  // The new scene's manager may reuse the old one's memory; objects are told apart by id.
  const int firstObject = first->Object().Id();

  // The pointer in first may dangle from here on, which is why its id was saved beforehand.
  SwitchTo("Second");
  TestManager* second = TestManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->Object().Id(), firstObject);
  EXPECT_EQ(second->Object().Name(), "Manager");
  ASSERT_NE(Globals::Instance(), nullptr);
  EXPECT_EQ(Globals::Instance()->StageObjects().count("Other"), 1u);
  // With "Other" present and "Title" gone, the registry was replaced and not added to.
  EXPECT_EQ(Globals::Instance()->StageObjects().count("Title"), 0u);
}

TEST_F(RegistryTest, ASecondInstanceLosesItsManagerPartAndKeepsItsObject) {
  ASSERT_TRUE(game->LoadScene("First"));
  TestManager* stored = TestManager::Instance();
  SceneObject& intruder = game->GetEngine().CreateObject("Intruder");
  intruder.AddComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), stored);
  // The duplicate's component is looked for after a frame, so its removal need not be immediate.
  game->Advance();
  EXPECT_EQ(intruder.GetComponent<TestManager>(), nullptr);
  EXPECT_EQ(game->GetEngine().Find("Intruder"), &intruder);
  EXPECT_EQ(TestManager::Instance(), stored);
}

TEST_F(RegistryTest, AManagerOfAClassTheSceneLacksAnswersNone) {
  ASSERT_TRUE(game->LoadScene("First"));
  // Without the frame that follows, the destruction might still be pending when Instance() is
  // read.
  game->GetEngine().Destroy(*TestManager::Instance());
  game->Advance();
  EXPECT_EQ(TestManager::Instance(), nullptr);
}

TEST_F(RegistryTest, OnlyElementsActiveAtCreationAreRegisteredAndStayReachableWhenHidden) {
  ASSERT_TRUE(game->LoadScene("First"));
  Globals* globals = Globals::Instance();
  ASSERT_NE(globals, nullptr);
  EXPECT_EQ(globals->StageObjects().count("Hidden"), 0u);
  SceneObject* window = globals->StageObjects().at("Window");
  window->SetActive(false);
  game->Advance();
  EXPECT_EQ(globals->StageObjects().at("Window"), window);

  // SetText finds its target by name, so this passes through the registry while the window is
  // inactive.
  GameView::SetText("Window", "still reachable");
  EXPECT_EQ(window->GetComponent<Text>()->GetText(), "still reachable");
}

TEST_F(RegistryTest, AMissingElementIsLoggedAndChangesNothing) {
  ASSERT_TRUE(game->LoadScene("First"));
  LogCapture log;
  GameView::SetText("NoSuchElement", "x");
  // The second kind of failure: the name is registered, but its object lacks the component asked
  // for.
  GameView::DisableButton("Title");  // a text, not a button
  EXPECT_TRUE(log.Contains("NoSuchElement"));
  EXPECT_TRUE(log.Contains("Title has no button"));
}

TEST_F(RegistryTest, DarkThenNormalLeavesTheOverlayTransparent) {
  ASSERT_TRUE(game->LoadScene("First"));
  auto* overlay = Globals::Instance()->StageObjects().at("Canvas")->GetComponent<Image>();
  GameView::MakeScreenDark();
  // Despite its name, transparentColor is what the dark screen uses; defaultColor is the one whose
  // alpha must be 0.
  EXPECT_EQ(overlay->color, GameView::transparentColor);
  GameView::MakeScreenNormal();
  EXPECT_EQ(overlay->color, GameView::defaultColor);
  EXPECT_EQ(overlay->color.a, 0);
}

TEST(RealScenesTest, BothScenesBuildWithEveryRegisteredElementName) {
  // Repeated here because this test has no fixture and may be run alone.
  RegisterGameComponents();
  HeadlessGame game;
  const std::vector<std::string> menuNames = {"Btn_Bomb",       "Btn_Flag",
                                              "Btn_Zombie9",    "Canvas",
                                              "ErrorTxt",       "ErrorWindow",
                                              "Img_Logo",       "Input_Username",
                                              "MainWindow",     "MoneyLbl",
                                              "MoneySlider",    "MultiBtn",
                                              "MusicSlider",    "ScreenEdit",
                                              "ScreenMenu",     "ScreenMultiplayer",
                                              "ScreenOptions",  "ScreenStudentInfo",
                                              "SfxSlider",      "SingleBtn",
                                              "Smoke",          "StatusConnectionWindow",
                                              "StatusTxt",      "TitleGameImg",
                                              "TitleMenu",      "Txt_CurrMoney",
                                              "ZombiesLeftText"};
  const std::vector<std::string> matchNames = {
      "Canvas",       "ClockDisplay",    "ClockTimeTxt", "DescriptionInfoTxt", "FlagColor",       "InfoBubble",
      "InfoTitleTxt", "LeftSideNameTxt", "MsgWinner",    "MusicSlider",        "PauseBtn",        "PauseWindow",
      "RankInfoTxt",  "ResetBtn",        "ResetWinBtn",  "RightSideNameTxt",   "ScreenOptions",   "ScreenPause",
      "SfxSlider",    "Smoke",           "SoldierImg",   "SpecialAbilityTxt",  "Stars",           "TitleGame",
      "TitlePause",   "TitleWinner",     "WinWindow",    "ZombiesLeftText",    "ZombiesRightText"};
  ASSERT_TRUE(game.LoadScene("Main_Scene"));
  // A count of 1 means the name is present; further elements in the scene do not fail the test.
  for (auto& name : menuNames) EXPECT_EQ(Globals::Instance()->StageObjects().count(name), 1u) << name;
  game.GetEngine().LoadScene("Game_Scene");
  game.Advance();
  ASSERT_NE(Globals::Instance(), nullptr);
  for (auto& name : matchNames) EXPECT_EQ(Globals::Instance()->StageObjects().count(name), 1u) << name;
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

TEST(ShopButtonsTest, EveryShopButtonIsFoundByItsTemplateAndShowsPriceAndRank) {
  RegisterGameComponents();
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Main_Scene"));
  // Read while the edit screen is still open, as the saved army is at the menu's start.
  auto buttons = Globals::Instance()->GetAllSoldierBtns();
  EXPECT_EQ(buttons.size(), 17u) << "fifteen ranks, the bomb and the flag";
  ASSERT_EQ(buttons.count("Zombie9"), 1u);
  // The map's key is the template's name, while the object carries the "Btn_" prefix.
  EXPECT_EQ(buttons.at("Zombie9")->Object().Name(), "Btn_Zombie9");
  EXPECT_EQ(buttons.count("BlueFlag"), 1u);
  const auto* sapper = buttons.at("Zombie9");
  // A button starts when its screen is first shown.
  game.Advance();
  // The screen is looked up by name, so it must have been registered when the scene was built.
  Globals::Instance()->StageObjects().at("ScreenEdit")->SetActive(true);
  game.Advance();
  auto* price = sapper->Object().FindChild("Btn_Zombie9_Price")->GetComponent<Text>();
  auto* rank = sapper->Object().FindChild("Btn_Zombie9_Rank")->GetComponent<Text>();
  // The expected price comes from the template, so a new price needs no change here, while the
  // rank is fixed at 9.
  EXPECT_EQ(price->GetText(), std::to_string(sapper->SoldierObject()->Price()));
  EXPECT_EQ(rank->GetText(), "9");
}

}  // namespace
}  // namespace horde
