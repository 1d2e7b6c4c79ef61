/*
 * Checks the process-wide advert service through its shared access point: the default shows
 * nothing, an installed service receives the calls, and setting null brings the default back,
 * which the fixture also does after each test.
 */
#include "platform/services/AdvertService.h"

#include <gtest/gtest.h>

#include "platform/headless/RecordingAdvertService.h"

namespace horde {
namespace {

class AdvertServiceTest : public ::testing::Test {
 protected:
  ~AdvertServiceTest() override { AdvertService::SetShared(nullptr); }
};

TEST_F(AdvertServiceTest, DefaultServiceHasNothingToShow) {
  AdvertService& adverts = AdvertService::Shared();
  EXPECT_FALSE(adverts.IsLoaded());
  adverts.Show();
  EXPECT_FALSE(adverts.IsLoaded());
}

TEST_F(AdvertServiceTest, ShowPresentsOnlyALoadedAdvertAndAlwaysLoadsTheNext) {
  auto owned = std::make_unique<RecordingAdvertService>();
  // Ownership moves to the service below; this pointer stays valid until the shared service is
  // replaced.
  RecordingAdvertService* adverts = owned.get();
  AdvertService::SetShared(std::move(owned));
  ASSERT_EQ(&AdvertService::Shared(), adverts);

  // The first Show presents and the second, with nothing loaded, doesn't, yet both load: 2 shows,
  // 1 presented, 2 loads.
  AdvertService::Shared().Show();
  adverts->loaded = false;
  AdvertService::Shared().Show();
  EXPECT_EQ(adverts->showCalls, 2);
  EXPECT_EQ(adverts->presented, 1);
  EXPECT_EQ(adverts->loadCalls, 2);
}

TEST_F(AdvertServiceTest, ClearingTheServiceRestoresTheDefault) {
  AdvertService::SetShared(std::make_unique<RecordingAdvertService>());
  AdvertService::SetShared(nullptr);
  EXPECT_FALSE(AdvertService::Shared().IsLoaded());
}

}  // namespace
}  // namespace horde
