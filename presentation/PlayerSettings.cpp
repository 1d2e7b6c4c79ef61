/*
 * Volume changes go to the live player and the preference store together, while the window's name
 * is cached on first use and then read from memory.
 */
#include "presentation/PlayerSettings.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/SoundManager.h"

namespace horde {

void PlayerSettings::SetMusicVolume(float value) {
  if (auto* sounds = SoundManager::Instance())
    if (auto* music = sounds->Music()) music->SetVolume(value);
  // Stored even when there is no player to adjust.
  PreferenceStore::Shared().SetFloat(MUSIC_KEY, value);
}

void PlayerSettings::SetSfxVolume(float value) {
  if (auto* sounds = SoundManager::Instance())
    if (auto* sfx = sounds->SFX()) sfx->SetVolume(value);
  PreferenceStore::Shared().SetFloat(SFX_KEY, value);
}

std::string PlayerSettings::WindowName() {
  std::optional<std::string>& name = windowName.Get();
  if (!name) name = PreferenceStore::Shared().GetString(USERNAME_KEY, DEFAULT_USERNAME);
  return *name;
}

bool PlayerSettings::SetWindowName(const std::string& name) {
  // Set before the store is asked, so the new name holds in this window even when the write is
  // refused.
  windowName = std::optional<std::string>(name);
  return PreferenceStore::Shared().SetString(USERNAME_KEY, name);
}

}  // namespace horde
