#pragma once
// An advert service for tests and the headless sim that counts what the game asked of it,
// so a test can assert that leaving a match or winning one showed an advert.
//
//   auto adverts = std::make_unique<RecordingAdvertService>();
//   auto* recorded = adverts.get();
//   AdvertService::SetShared(std::move(adverts));

#include "platform/services/AdvertService.h"

namespace horde {

class RecordingAdvertService : public AdvertService {
 public:
  /// Whether the pretend advert is ready; the game's calls never change it.
  bool loaded = true;
  int showCalls = 0;
  int presented = 0;
  int loadCalls = 0;

  bool IsLoaded() const override { return loaded; }
  void Show() override {
    ++showCalls;
    AdvertService::Show();
  }
  void Load() override { ++loadCalls; }

 protected:
  void Present() override { ++presented; }
};

}  // namespace horde
