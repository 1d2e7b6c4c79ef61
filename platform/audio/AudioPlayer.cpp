/*
 * Each player holds at most one voice of the audio output, and -1 means it holds none.
 */
#include "platform/audio/AudioPlayer.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"

namespace horde {

// The voice is left out, so a clone starts silent and cannot stop the original's sound.
AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : ComponentOf<AudioPlayer>(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume(other.volume) {}

void AudioPlayer::Start() {
  if (playOnAwake) Play();
}

void AudioPlayer::OnDestroy() { Stop(); }

void AudioPlayer::Play() {
  // Must come before voice is overwritten, or a looping clip could no longer be stopped.
  Stop();
  if (clip.empty()) return;
  voice = Engine::Current().Audio().Play(clip, volume, loop);
}

void AudioPlayer::Stop() {
  if (voice >= 0) Engine::Current().Audio().Stop(voice);
  voice = -1;
}

bool AudioPlayer::IsPlaying() const { return voice >= 0 && Engine::Current().Audio().IsPlaying(voice); }

void AudioPlayer::SetVolume(float value) {
  volume = std::clamp(value, 0.f, 1.f);
  if (voice >= 0) Engine::Current().Audio().SetVolume(voice, volume);
}

// Volume 0.5 with scale 3 gives 1.5, clamped to 1. No voice is kept, so Stop leaves it sounding.
void AudioPlayer::PlayOneShot(const std::string& oneShot, float volumeScale) {
  if (oneShot.empty()) return;
  Engine::Current().Audio().PlayOneShot(oneShot, std::clamp(volume * volumeScale, 0.f, 1.f));
}

}  // namespace horde
