#pragma once
// The player's settings kept between runs: their keys and defaults in one home, and the volume
// changes of the menu's and the match's settings sliders (the player and the store at once).
// Also the name this window plays under: two windows of one installation share the store, so
// each keeps the name it was given instead of reading whatever was typed last anywhere.

#include <optional>
#include <string>

#include "platform/core/EngineValue.h"

namespace horde {

struct PlayerSettings {
  static constexpr const char* USERNAME_KEY = "Username";
  static constexpr const char* DEFAULT_USERNAME = "No-Name";
  static constexpr const char* MUSIC_KEY = "Music";
  static constexpr const char* SFX_KEY = "SFX";
  static constexpr float DEFAULT_VOLUME = 1;
  /// The money slider's value, cut toward zero; nothing else reads it.
  static constexpr const char* MONEY_BET_KEY = "MoneyBet";
  static constexpr int DEFAULT_MONEY_BET = 2;

  /// Sets the music player's volume (when there is one) and stores `value` under "Music".
  static void SetMusicVolume(float value);
  /// Sets the effects player's volume (when there is one) and stores `value` under "SFX".
  static void SetSfxVolume(float value);

  /// The name this window plays under: the one typed in this window, else the stored name
  /// as it was when the window first asked (read once, then kept for the window's run).
  static std::string WindowName();
  /// The player typed `name` in this window: it plays under it and it is stored under
  /// "Username" for the next run (any text, empty too). False when the store refused it.
  static bool SetWindowName(const std::string& name);

 private:
  static inline EngineValue<std::optional<std::string>> windowName{std::nullopt};
};

}  // namespace horde
