/*
 * Applies a volume to the live audio player and stores it under its key; the value is stored even
 * when there is no SoundManager or player to change.
 */
#include "presentation/PlayerSettings.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/SoundManager.h"

namespace horde {

void PlayerSettings::SetMusicVolume(float value) {
  if (auto* sounds = SoundManager::Instance())
    if (auto* music = sounds->Music()) music->SetVolume(value);
  PreferenceStore::Shared().SetFloat(MUSIC_KEY, value);
}

void PlayerSettings::SetSfxVolume(float value) {
  if (auto* sounds = SoundManager::Instance())
    if (auto* sfx = sounds->SFX()) sfx->SetVolume(value);
  PreferenceStore::Shared().SetFloat(SFX_KEY, value);
}

}  // namespace horde
