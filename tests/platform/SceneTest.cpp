// Building scenes from data, switching scenes with survivors and fades, and bad data.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/headless/HeadlessGame.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

namespace horde {
namespace {

// Writes a small set of scenes into a temporary folder and starts a headless game on it. The
// folder name carries the process id, so test processes running side by side do not share files.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    folder = std::filesystem::temp_directory_path() / ("scene-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    Write("Menu", R"({"include": ["shared.json"],
      "objects": [{"name": "Keeper", "survives": true, "position": [1, 2, 0],
                   "children": [{"name": "Piece", "tag": "Zombie", "position": [0.5, 0, 0],
                                 "components": [{"type": "SpriteRenderer", "picture": "zombie_1", "sortingOrder": 3}]}]},
                  {"name": "MenuOnly", "tag": "Tile"}]})");
    Write("shared.json", R"({"templates": [{"name": "Bomb", "tag": "Bomb"}]})");
    Write("Match", R"({"objects": [{"name": "MatchOnly", "tag": "Tile"}]})");
    Write("Broken", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    Write("NotJson", "{ nope");
    game = std::make_unique<HeadlessGame>(folder.string());
  }
  ~SceneTest() override {
    // The game goes first, while the folder it was given still exists.
    game.reset();
    std::filesystem::remove_all(folder);
  }
  void Write(const std::string& name, const std::string& text) {
    // A name without a dot gets the ending, so "Menu" becomes Menu.json and "shared.json" stays as
    // it is.
    std::string file = name.find('.') == std::string::npos ? name + ".json" : name;
    std::ofstream(folder / "scenes" / file) << text;
  }

  std::filesystem::path folder;
  std::unique_ptr<HeadlessGame> game;
};

TEST_F(SceneTest, BuildsObjectsChildrenComponentsAndTemplates) {
  ASSERT_TRUE(game->LoadScene("Menu"));
  Engine& engine = game->GetEngine();
  SceneObject* piece = engine.FindWithTag("Zombie");
  ASSERT_NE(piece, nullptr);
  // The parent stands at (1, 2) and the child's own offset is (0.5, 0), which gives (1.5, 2).
  EXPECT_EQ(piece->Position(), (Vector3{1.5f, 2, 0})) << "children stand relative to their parent";
  ASSERT_NE(piece->GetComponent<SpriteRenderer>(), nullptr);
  EXPECT_EQ(piece->GetComponent<SpriteRenderer>()->sortingOrder, 3);
  // The template is defined only in shared.json, so finding it shows that the include was
  // followed.
  ASSERT_NE(engine.FindTemplate("Bomb"), nullptr);
  EXPECT_EQ(engine.FindWithTag("Bomb"), nullptr) << "templates are not live";
}

TEST_F(SceneTest, ASwitchKeepsSurvivorsAndTemplatesAndReplacesTheRest) {
  ASSERT_TRUE(game->LoadScene("Menu"));
  Engine& engine = game->GetEngine();
  // Held as Ref because the switch destroys MenuOnly; a plain pointer could not be tested
  // afterwards.
  Ref<SceneObject> piece(engine.FindWithTag("Zombie"));
  Ref<SceneObject> menuOnly(engine.Find("MenuOnly"));
  engine.LoadScene("Match");
  game->Advance();
  EXPECT_EQ(engine.ActiveSceneName(), "Match");
  EXPECT_TRUE(piece) << "a child of a surviving object survives with it";
  EXPECT_FALSE(menuOnly);
  EXPECT_NE(engine.Find("MatchOnly"), nullptr);
  // Match includes no shared file, so this template is the one that stayed from Menu.
  EXPECT_NE(engine.FindTemplate("Bomb"), nullptr);
}

TEST_F(SceneTest, AFadeSwitchesAtItsDarkestAndClearsAgain) {
  ASSERT_TRUE(game->LoadScene("Menu"));
  Engine& engine = game->GetEngine();
  engine.Time().timeScale = 0;  // fades run while game time is frozen
  engine.FadeToScene("Match", {0.98f, 0.922f, 0.843f, 1}, 2);
  // Ten frames in, the fade is already visible but the old scene is still active.
  game->Advance(10);
  EXPECT_EQ(engine.ActiveSceneName(), "Menu");
  EXPECT_GT(game->Backend().lastFrame.fade.a, 0.2f);
  ASSERT_TRUE(game->StepUntil(120, [&] { return engine.ActiveSceneName() == "Match"; }));
  ASSERT_TRUE(game->StepUntil(120, [&] { return game->Backend().lastFrame.fade.a == 0; }));
  // The colour is still set once the alpha is back at 0, so only the alpha tells whether a fade
  // shows.
  EXPECT_EQ(game->Backend().lastFrame.fade.r, 0.98f);
}

TEST_F(SceneTest, BadSceneDataIsRefusedWithALogLine) {
  struct Case {
    const char* scene;
    const char* logged;
  };
  for (const Case& c : {Case{"Broken", "Unknown component type 'NoSuchThing'"}, Case{"NotJson", "not a JSON object"},
                        Case{"Missing", "not found"}, Case{"../Menu", "Bad scene name"}}) {
    // A new capture for each case keeps a line logged by an earlier scene from passing the check.
    LogCapture log;
    // "../Menu" has to be refused for its name, with a message other than the one for a missing
    // file.
    EXPECT_FALSE(game->LoadScene(c.scene)) << c.scene;
    EXPECT_TRUE(log.Contains(c.logged)) << c.scene;
  }
}

}  // namespace
}  // namespace horde
