#pragma once
// The interstitial advert shown between screens (leaving a match, some menu buttons, the end
// of a match). The game calls Shared().Show(); an advert network plugs in a subclass with
// SetShared. The default one never has an advert, so this build shows none.

#include <memory>

namespace horde {

class AdvertService {
 public:
  virtual ~AdvertService() = default;

  /// The service in use; the default one until SetShared replaces it.
  static AdvertService& Shared();
  /// Installs `service` (a real network, or a test's fake); nullptr restores the default.
  static void SetShared(std::unique_ptr<AdvertService> service);

  /// True if an advert is ready to be shown at once.
  virtual bool IsLoaded() const { return false; }
  /// Shows the loaded advert, if any, then starts loading the next one.
  virtual void Show() {
    if (IsLoaded()) Present();
    Load();
  }
  /// Starts loading an advert; IsLoaded turns true once one has arrived.
  virtual void Load() {}

 protected:
  /// Puts the loaded advert on screen; only called while IsLoaded().
  virtual void Present() {}
};

}  // namespace horde
