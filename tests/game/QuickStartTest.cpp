// The desktop's quick way into a match: the menu's single-player button opens a match with the
// built-in army when none is saved, and the result window leads back to the menu.

#include <gtest/gtest.h>

#include "app/QuickStart.h"
#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyText.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

rules::Army BuiltInArmy() {
  rules::Army army;
  std::string error;
  EXPECT_TRUE(rules::ParseArmyText(ReadWholeFile(std::string(HORDE_ASSETS_DIR) + "/armies/default.txt"), army, error));
  return army;
}

TEST(QuickStartTest, SinglePlayerButtonOpensAMatchAndTheResultWindowLeadsBack) {
  PreferenceStore::Shared().DeleteAll();
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Main_Scene"));
  QuickStart::WireButtons(game.GetEngine());
  game.Advance(2);

  ASSERT_TRUE(game.ClickWidget("SingleBtn"));
  ASSERT_TRUE(game.StepUntil(600, [&] { return game.GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game.Advance(2);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_FALSE(PreferenceStore::Shared().HasKey("0,0")) << "the built-in army plays from memory";
  EXPECT_EQ(SoldierManager::Instance()->startingArmy, BuiltInArmy());
  EXPECT_EQ(game.Sounds().Count("buttonPress"), 1);

  GameManager::Instance()->WinGame(GameManager::Instance()->PcSide());
  game.Advance();
  ASSERT_TRUE(game.ClickWidget("Btn_WinQuit"));
  ASSERT_TRUE(game.StepUntil(600, [&] { return game.GetEngine().ActiveSceneName() == "Main_Scene"; }));
  EXPECT_EQ(Time().timeScale, 1);
}

}  // namespace
}  // namespace horde
