#pragma once
// The sound device as the audio players see it. Clips are named; each backend makes the
// sound of a clip from its parameter file in assets/sounds.

#include <string>

namespace horde {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts a clip on a voice of its own and returns the voice, or -1 if it cannot play.
  virtual int Play(const std::string& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  /// Plays a clip once over whatever else sounds.
  virtual void PlayOneShot(const std::string& clip, float volume) = 0;
};

}  // namespace horde
