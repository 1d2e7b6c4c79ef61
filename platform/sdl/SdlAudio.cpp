/*
 * Turns clip descriptions into mixer chunks and plays them on a fixed set of channels. A request
 * goes from Play or PlayOneShot to Start, which gets the chunk from the clips_ cache through Clip
 * and takes a free channel. The voice number it returns is also noted in channelVoice_, where
 * later calls look it up, so a stale number has no effect. After construction the mixer is touched
 * only while open_ is set.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/audio/ClipSynth.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

// Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00
// 00.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// A mono 16-bit WAV image of the samples; SDL_mixer converts it to the device's own format,
/// whatever rate and channel count the device ended up with.
std::vector<std::uint8_t> WavImage(const std::vector<std::int16_t>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wav;
  wav.reserve(44 + dataBytes);
  for (char c : std::string("RIFF")) wav.push_back(static_cast<std::uint8_t>(c));
  // The RIFF size leaves out the first 8 bytes, so 36 of the 44 header bytes count: two samples
  // make 4 data bytes, 40 here and a 48-byte image.
  PutLittleEndian(wav, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(wav, 16, 4);        // format chunk size
  PutLittleEndian(wav, 1, 2);         // PCM
  PutLittleEndian(wav, 1, 2);         // mono
  PutLittleEndian(wav, rate, 4);      // frames per second
  PutLittleEndian(wav, rate * 2, 4);  // bytes per second
  PutLittleEndian(wav, 2, 2);         // bytes per frame
  PutLittleEndian(wav, 16, 2);        // bits per sample
  for (char c : std::string("data")) wav.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(wav, dataBytes, 4);
  for (std::int16_t s : samples) PutLittleEndian(wav, static_cast<std::uint16_t>(s), 2);
  return wav;
}

// A volume of 0.5 becomes 64 of the mixer's 128. The clamp also matters because SDL_mixer takes a
// negative volume as a query and changes nothing.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(std::string assetsDir) : assetsDir_(std::move(assetsDir)), channelVoice_(CHANNELS, -1) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Write(std::string("Sound is off: no audio system (") + SDL_GetError() + ")");
    return;
  }
  if (Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Write(std::string("Sound is off: no audio device (") + Mix_GetError() + ")");
    // Undone here because the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(CHANNELS);
  open_ = true;
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Playing channels read from the chunks, so they are halted before the chunks are freed, and the
  // device closes last.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : clips_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Clip(const std::string& clip) {
  if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  nlohmann::json params;
  if (LoadClipParams(assetsDir_, clip, params)) {
    const auto samples = SynthesizeClip(params, SAMPLE_RATE);
    if (!samples.empty()) {
      const auto wav = WavImage(samples, SAMPLE_RATE);
      // The final 1 makes SDL_mixer close the stream. The chunk has its own converted samples, so
      // `wav` may go out of scope.
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
      if (!chunk) Log::Write("Sound clip could not be loaded: " + clip + " (" + Mix_GetError() + ")");
    } else {
      Log::Write("Sound clip is silent: " + clip);
    }
  }
  // A null result is stored too, so a failing clip is not tried again at each play.
  clips_[clip] = chunk;
  return chunk;
}

void SdlAudio::PreloadAll() {
  if (!open_) return;
  std::error_code error;
  for (auto& entry : std::filesystem::directory_iterator(assetsDir_ + "/sounds", error))
    if (entry.path().extension() == ".json") Clip(entry.path().stem().string());
}

int SdlAudio::Start(const std::string& clip, float volume, bool loop) {
  if (!open_) return -1;
  Mix_Chunk* chunk = Clip(clip);
  if (!chunk) return -1;
  // Pick the channel and set its volume before the sound starts, so the first samples do not
  // play at the volume the channel's previous sound had.
  const int channel = Mix_GroupAvailable(-1);
  // With all 32 channels busy the new sound is dropped; no playing sound is cut off for it.
  if (channel < 0 || channel >= CHANNELS) return -1;
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return -1;
  // The wrap keeps voices within an int: the largest is (2^24 - 1) * 32 + 31 = 536870911. Serial 1
  // on channel 3 gives voice 35.
  serial_ = (serial_ + 1) % (1 << 24);
  const int voice = serial_ * CHANNELS + channel;
  channelVoice_[channel] = voice;
  return voice;
}

int SdlAudio::Play(const std::string& clip, float volume, bool loop) { return Start(clip, volume, loop); }

void SdlAudio::PlayOneShot(const std::string& clip, float volume) { Start(clip, volume, false); }

int SdlAudio::ChannelOf(int voice) const {
  // Negative voices must go before the modulo, since -1 % 32 is -1 and would index outside
  // channelVoice_.
  if (!open_ || voice < 0) return -1;
  const int channel = voice % CHANNELS;
  return channelVoice_[channel] == voice ? channel : -1;
}

void SdlAudio::Stop(int voice) {
  const int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelVoice_[channel] = -1;
}

void SdlAudio::SetVolume(int voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlAudio::IsPlaying(int voice) const {
  const int channel = ChannelOf(voice);
  // A sound that ended by itself keeps its channelVoice_ entry until the channel is reused, so the
  // mixer is asked as well.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace horde
