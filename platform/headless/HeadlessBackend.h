#pragma once
// The test backend: simulated frame time, input injected through the same dispatch path as a
// real window's, and a record of what would be drawn and heard.

#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Backend.h"
#include "platform/render/DrawList.h"

namespace horde {

/// One thing the audio output was asked to do.
struct SoundEvent {
  enum class Kind { Play, OneShot, Stop, Volume };
  Kind kind;
  std::string clip;
  float volume = 1;
  bool loop = false;
};

/// Remembers every sound request; voices "play" until stopped (looping) or for no time at all.
class RecordingAudio : public AudioOutput {
 public:
  int Play(const std::string& clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void PlayOneShot(const std::string& clip, float volume) override;

  const std::vector<SoundEvent>& Events() const { return events_; }
  /// How often a clip was started (played or one-shot).
  int Count(const std::string& clip) const;
  void Clear() { events_.clear(); }
  /// Switch recording off for long simulations (the voices still work).
  bool recording = true;

 private:
  struct Voice {
    std::string clip;
    bool loop = false;
    bool playing = false;
  };
  std::vector<SoundEvent> events_;
  std::vector<Voice> voices_;
};

class HeadlessBackend : public Backend {
 public:
  void PollInput(std::vector<InputEvent>& events) override;
  Vector2 ScreenSize() const override { return screenSize; }
  void Present(const DrawList& frame) override;
  AudioOutput& Audio() override { return audio; }
  double NextFrameSeconds() override { return frameSeconds; }
  bool DrawsFrames() const override { return recordFrames; }

  /// Records the window mode asked for.
  bool SetFullScreen(bool value) override {
    fullScreen = value;
    return true;
  }
  bool fullScreen = false;

  /// Queued for the next frame's input dispatch.
  void Inject(InputEvent event) { pending_.push_back(std::move(event)); }

  Vector2 screenSize{1280, 720};
  double frameSeconds = 1.0 / 60;
  /// Keep a copy of each frame's draw list (off for long simulations).
  bool recordFrames = true;
  DrawList lastFrame;
  int presentedFrames = 0;
  RecordingAudio audio;

 private:
  std::vector<InputEvent> pending_;
};

}  // namespace horde
