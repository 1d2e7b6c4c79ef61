// Device::QuitApplication against a real engine (the headless runtime).
#include <gtest/gtest.h>

#include "platform/headless/HeadlessGame.h"
#include "platform/services/Device.h"

namespace horde {
namespace {

TEST(DeviceQuitTest, QuitAsksTheRunningEngineToStop) {
  HeadlessGame game;
  EXPECT_FALSE(game.GetEngine().QuitRequested());
  Device::QuitApplication();
  EXPECT_TRUE(game.GetEngine().QuitRequested());
}

}  // namespace
}  // namespace horde
