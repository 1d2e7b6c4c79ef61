#pragma once
// What the game asks of the machine it runs on: is there a network, open a web link in the
// browser, end the application, which platform is this. Used by the menu (multiplayer screen,
// about links, quit button) and the strategy editor (desktop placement).

#include <functional>
#include <string>

namespace horde {

class Device {
 public:
  /// Launches the browser for an already checked URL; true if it was started.
  using UrlOpener = std::function<bool(const std::string& url)>;

  /// True if any network interface other than loopback is up. It says nothing of whether a
  /// server answers; the connection itself reports that.
  static bool IsNetworkReachable();
  /// Replaces the reachability check (tests, to play a machine without a network); nullptr
  /// restores the system one.
  static void SetReachabilityCheck(std::function<bool()> check);

  /// True for an absolute http or https URL with a host and only URL characters (no space,
  /// quote or control character), at most 2048 characters long.
  static bool IsWebUrl(const std::string& url);
  /// Opens a web URL in the user's browser; anything else is refused. A refusal or a failed
  /// launch writes one log line and returns false.
  static bool OpenUrl(const std::string& url);
  /// Replaces the launcher (tests, so that no browser starts); nullptr restores the system one.
  static void SetUrlOpener(UrlOpener opener);

  /// Asks the running engine to stop after this frame; nothing happens if none runs.
  static void QuitApplication();

  /// "Linux", "Windows", "macOS", "Android", "iOS" or "Unknown", fixed by the build.
  static const char* PlatformName();
  static bool IsWindows();
  /// True on the desktop builds (Linux, Windows, macOS), where a mouse places pieces.
  static bool IsDesktop();
};

}  // namespace horde
