// Every game test runs on an in-memory preference store and freshly made settings, so no test
// reads or changes the player's own files, and reaches no room service: the online manager's
// links record what they are asked and answer what the test queues (fair rooms are played
// end to end in tests/online).

#include <gtest/gtest.h>

#include "platform/headless/RecordingRoomLink.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "scenes/GameComponents.h"

namespace {

class GameTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    horde::PreferenceStore::UseInMemory();
    horde::Settings::UseGenerated();
    horde::RegisterGameComponents();
    horde::RecordingRoomLink::Install();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GameTestEnvironment);

}  // namespace
