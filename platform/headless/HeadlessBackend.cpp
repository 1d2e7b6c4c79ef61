/*
 * Replaces sound, input and display with plain records that a test can read. Sound requests become
 * a list of events while recording is on, and voices are slots whose index is the handle given to
 * the caller. Injected input is queued until the next poll.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

namespace horde {

int RecordingAudio::Play(const std::string& clip, float volume, bool loop) {
  if (recording) events_.push_back({SoundEvent::Kind::Play, clip, volume, loop});
  // A voice that does not loop ends at once: nobody hears the headless game.
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].playing) {
      // Playing is set to the loop flag, so a one-time clip leaves its slot free: two such clips
      // in a row both get voice 0, while after a looping clip in 0 the next gets 1.
      voices_[i] = {clip, loop, loop};
      return static_cast<int>(i);
    }
  voices_.push_back({clip, loop, loop});
  return static_cast<int>(voices_.size() - 1);
}

void RecordingAudio::Stop(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
  if (recording) events_.push_back({SoundEvent::Kind::Stop, voices_[voice].clip, 0, false});
  voices_[voice].playing = false;
}

void RecordingAudio::SetVolume(int voice, float volume) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
  // The volume goes only into the event list; the voice keeps none.
  if (recording) events_.push_back({SoundEvent::Kind::Volume, voices_[voice].clip, volume, false});
}

bool RecordingAudio::IsPlaying(int voice) const {
  return voice >= 0 && voice < static_cast<int>(voices_.size()) && voices_[voice].playing;
}

void RecordingAudio::PlayOneShot(const std::string& clip, float volume) {
  if (recording) events_.push_back({SoundEvent::Kind::OneShot, clip, volume, false});
}

int RecordingAudio::Count(const std::string& clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const SoundEvent& e) {
    return e.clip == clip && (e.kind == SoundEvent::Kind::Play || e.kind == SoundEvent::Kind::OneShot);
  }));
}

void HeadlessBackend::PollInput(std::vector<InputEvent>& events) {
  for (auto& event : pending_) events.push_back(std::move(event));
  pending_.clear();
}

void HeadlessBackend::Present(const DrawList& frame) {
  ++presentedFrames;
  // With recordFrames off, the frame still counts but lastFrame keeps its earlier content.
  if (recordFrames) lastFrame = frame;
}

}  // namespace horde
