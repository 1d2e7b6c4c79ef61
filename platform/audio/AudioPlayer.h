#pragma once
// An audio player on a scene object: one clip, volume 0 to 1, looping or not, and clips
// played once over whatever sounds.

#include <string>

#include "platform/core/Component.h"

namespace horde {

class AudioPlayer : public ComponentOf<AudioPlayer> {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer& other);

  std::string clip;
  bool loop = false;
  bool playOnAwake = false;

  void Start() override;
  void OnDestroy() override;
  void Play();
  void Stop();
  bool IsPlaying() const;
  float Volume() const { return volume; }
  /// Clamped to 0..1; a playing clip changes at once.
  void SetVolume(float volume);
  void PlayOneShot(const std::string& clip, float volumeScale = 1);

 private:
  float volume = 1;
  int voice = -1;
};

}  // namespace horde
