/*
 * Holds the one shared advert service in a function-local static; SetShared puts a default in
 * place of null, so Shared can dereference it unchecked.
 */
#include "platform/services/AdvertService.h"

namespace horde {

namespace {
std::unique_ptr<AdvertService>& SharedSlot() {
  static std::unique_ptr<AdvertService> shared = std::make_unique<AdvertService>();
  return shared;
}
}  // namespace

AdvertService& AdvertService::Shared() { return *SharedSlot(); }

void AdvertService::SetShared(std::unique_ptr<AdvertService> service) {
  // Destroys the previous service, so references obtained from Shared() earlier dangle.
  SharedSlot() = service ? std::move(service) : std::make_unique<AdvertService>();
}

}  // namespace horde
