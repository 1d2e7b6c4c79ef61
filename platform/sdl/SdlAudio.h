#pragma once
// The desktop sound output over SDL_mixer: clips are synthesised from assets/sounds on first
// use and mixed on 32 channels. Without an audio device it stays silent and the game runs on.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

struct Mix_Chunk;

namespace horde {

class SdlAudio : public AudioOutput {
 public:
  static constexpr int CHANNELS = 32;
  static constexpr int SAMPLE_RATE = 44100;

  /// Opens the default audio device; if there is none, logs one line and every call is a no-op.
  explicit SdlAudio(std::string assetsDir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// The voice is a channel plus a serial number, so a player that stops its old voice after
  /// the channel went to another sound does not cut that sound off.
  int Play(const std::string& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void PlayOneShot(const std::string& clip, float volume) override;

  /// True when a device is open and sounds are heard.
  bool HasDevice() const { return open_; }
  /// Synthesises every clip of assets/sounds now rather than at first use (a loading screen
  /// pays for it instead of the first press of a button).
  void PreloadAll();

 private:
  Mix_Chunk* Clip(const std::string& clip);
  /// The channel of a voice that still owns it, or -1.
  int ChannelOf(int voice) const;
  int Start(const std::string& clip, float volume, bool loop);

  std::string assetsDir_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> clips_;  // nullptr: could not be made, already logged
  std::vector<int> channelVoice_;
  int serial_ = 0;
};

}  // namespace horde
