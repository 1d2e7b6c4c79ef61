/*
 * Binds the audio players of its own object and plays effects through the shared instance.
 */
#include "presentation/SoundManager.h"

#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"

namespace horde {

void SoundManager::Awake() {
  DontDestroyOnLoad(Object());
  auto players = Object().GetComponents<AudioPlayer>();
  // Component order decides the roles; with a single player sfx stays empty and PlayEffect does
  // nothing.
  if (players.size() > 0) music = players[0];
  if (players.size() > 1) sfx = players[1];
}

void SoundManager::PlayEffect(std::string SoundManager::*clip) {
  SoundManager* sounds = Instance();
  if (!sounds || !sounds->sfx) return;
  sounds->sfx->PlayOneShot(sounds->*clip);
}

}  // namespace horde
