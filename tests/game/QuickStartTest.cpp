// The desktop's quick start (`hidden-horde --single`): with no playable army saved, the match
// plays the built-in army from memory and the store stays without a saved strategy.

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

TEST(QuickStartTest, WithNothingSavedTheBuiltInArmyPlaysFromMemory) {
  PreferenceStore::Shared().DeleteAll();
  HeadlessGame game;
  ASSERT_TRUE(game.LoadScene("Main_Scene"));
  game.Advance(2);
  ASSERT_TRUE(QuickStart::SinglePlayer(game.GetEngine()));
  ASSERT_TRUE(game.StepUntil(600, [&] { return game.GetEngine().ActiveSceneName() == "Game_Scene"; }));
  game.Advance(2);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(SoldierManager::Instance()->startingArmy, BuiltInArmy());
  EXPECT_TRUE(PreferenceStore::Shared().KeysStartingWith("").empty()) << "nothing is stored";
}

}  // namespace
}  // namespace horde
