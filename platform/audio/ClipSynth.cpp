/*
 * Turns JSON parameters into 16-bit mono samples. Layers and the notes of music tracks are both
 * read into the same kind of voice record, and a shared reader keeps the first error met on the
 * way. Rendering starts only when reading and the length checks have passed, so it relies on the
 * ranges checked there. Each voice is then added into one float mix, which is scaled under a peak
 * limit, faded at its end unless it loops, and rounded to integers. Loading a parameter file by
 * clip name is a separate step that the caller makes first.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "platform/services/Log.h"

namespace horde {

namespace {

using nlohmann::json;

constexpr double PI = 3.14159265358979323846;
// Limits that keep a typo in a parameter file from allocating minutes of audio.
constexpr double MAX_CLIP_SECONDS = 60;
// Layers and sequenced notes count together towards this limit, since both end up in one list of
// voices.
constexpr std::size_t MAX_NOTES = 4096;
// Also the size of the phase and detune arrays in RenderVoice, so the range check on "voices" must
// use it too.
constexpr int MAX_UNISON = 8;
constexpr double PEAK_LIMIT = 0.95;
constexpr double END_FADE_SECONDS = 0.004;
// Samples between updates of a voice's pitch, filter and level (0.4 ms at 44.1 kHz).
constexpr std::size_t CONTROL_SAMPLES = 16;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// One sounding note, from a layer or from a sequenced track.
struct Voice {
  Wave wave = Wave::Sine;
  // Seconds. The hold covers attack, decay and sustain; the release comes on top of it, as
  // Length() adds up.
  double start = 0, hold = 0.2;
  double freq = 440, freqEnd = 440;
  double volume = 0.5;
  double attack = 0.005, decay = 0.05, sustain = 0.8, release = 0.05;
  double duty = 0.5;
  int unison = 1;
  double detuneCents = 0;
  double vibratoRate = 0, vibratoDepth = 0;
  double tremoloRate = 0, tremoloDepth = 0;
  // A cutoff of 0 switches that filter off, and a lowpassEnd of 0 leaves the low-pass cutoff where
  // it started.
  double lowpass = 0, lowpassEnd = 0, highpass = 0;
  std::uint32_t seed = 1;

  double Length() const { return hold + release; }
};

/// Collects the first problem met while reading; later reads become no-ops.
class Reader {
 public:
  std::string error;

  bool Ok() const { return error.empty(); }
  void Fail(const std::string& what) {
    // Later problems are often results of the first one, so only the first is kept for the log
    // line.
    if (error.empty()) error = what;
  }

  /// A number field within [low, high], or the fallback when the field is absent.
  double Number(const json& data, const char* key, double fallback, double low, double high) {
    auto it = data.find(key);
    if (it == data.end()) return fallback;
    if (!it->is_number()) {
      Fail(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    const double value = it->get<double>();
    // NaN compares false with both bounds and would slip through them, hence the separate finite
    // test.
    if (!std::isfinite(value) || value < low || value > high) {
      Fail(std::string("\"") + key + "\" is out of range");
      return fallback;
    }
    return value;
  }
};

/// A boolean field; anything else reads as false.
bool Flag(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

std::optional<Wave> WaveNamed(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "triangle") return Wave::Triangle;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

/// Reads the sound-shaping fields of a layer or track over the given defaults.
Voice ReadVoice(const json& data, Voice base, double nyquist, Reader& reader) {
  if (!data.is_object()) {
    reader.Fail("a layer or track is not an object");
    return base;
  }
  if (auto it = data.find("wave"); it != data.end()) {
    auto wave = it->is_string() ? WaveNamed(it->get<std::string>()) : std::nullopt;
    if (!wave)
      reader.Fail("unknown \"wave\"");
    else
      base.wave = *wave;
  }
  Voice v = base;
  v.start = reader.Number(data, "start", base.start, 0, MAX_CLIP_SECONDS);
  v.hold = reader.Number(data, "duration", base.hold, 0, MAX_CLIP_SECONDS);
  // The lower bound of 1 Hz also keeps the later divisions by freq, for slides and bends, away
  // from zero.
  v.freq = reader.Number(data, "freq", base.freq, 1, nyquist);
  // A sound that names only "freq" must not slide towards the default end pitch, so its own pitch
  // becomes the fallback.
  v.freqEnd = reader.Number(data, "freqEnd", data.contains("freq") ? v.freq : base.freqEnd, 1, nyquist);
  // A bend replaces any "freqEnd": from 440 Hz, 12 semitones end at 880 Hz and -12 at 220 Hz. The
  // clamp keeps a wide bend within the range that "freqEnd" itself must obey.
  if (data.contains("bend"))
    v.freqEnd = std::clamp(v.freq * std::pow(2.0, reader.Number(data, "bend", 0, -96, 96) / 12), 1.0, nyquist);
  v.volume = reader.Number(data, "volume", base.volume, 0, 4);
  v.attack = reader.Number(data, "attack", base.attack, 0, 30);
  v.decay = reader.Number(data, "decay", base.decay, 0, 30);
  v.sustain = reader.Number(data, "sustain", base.sustain, 0, 1);
  v.release = reader.Number(data, "release", base.release, 0, 30);
  v.duty = reader.Number(data, "duty", base.duty, 0.01, 0.99);
  // The cast drops a fraction, so 2.9 gives two copies.
  v.unison = static_cast<int>(reader.Number(data, "voices", base.unison, 1, MAX_UNISON));
  v.detuneCents = reader.Number(data, "detune", base.detuneCents, 0, 1200);
  v.lowpass = reader.Number(data, "lowpass", base.lowpass, 0, nyquist);
  v.lowpassEnd = reader.Number(data, "lowpassEnd", data.contains("lowpass") ? v.lowpass : base.lowpassEnd, 0, nyquist);
  v.highpass = reader.Number(data, "highpass", base.highpass, 0, nyquist);
  // The upper bound is the largest 32-bit value, which keeps the conversion from double defined.
  v.seed = static_cast<std::uint32_t>(reader.Number(data, "seed", base.seed, 0, 4294967295.0));
  struct Modulation {
    const char* key;
    double* rate;
    double* depth;
    double maxDepth;
  };
  // Both modulations are read by the same steps through pointers into v. A section without "depth"
  // gets 0, which RenderVoice takes as off, whatever its rate.
  for (const Modulation& m : {Modulation{"vibrato", &v.vibratoRate, &v.vibratoDepth, 12.0},
                              Modulation{"tremolo", &v.tremoloRate, &v.tremoloDepth, 1.0}}) {
    const char* key = m.key;
    auto it = data.find(key);
    if (it == data.end()) continue;
    if (!it->is_object()) {
      reader.Fail(std::string("\"") + key + "\" is not an object");
      continue;
    }
    *m.rate = reader.Number(*it, "rate", 5, 0, 100);
    *m.depth = reader.Number(*it, "depth", 0, 0, m.maxDepth);
  }
  return v;
}

/// Frequency of a note name such as "A4", "C#3" or "Eb2" (equal temperament, A4 = 440 Hz).
std::optional<double> NoteFrequency(const std::string& name) {
  // Semitones above the C of the same octave, because octave numbers change at C and not at A.
  static constexpr int SEMITONE_OF_LETTER[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = SEMITONE_OF_LETTER[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  // Exactly one digit must be left. For "C#" i is already 2, the length, so the first test fails
  // and the name is rejected before a digit is looked for; "C10" fails because two characters
  // remain.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int octave = name[i] - '0';
  // A is 9 semitones above C, so A4 gives 0. C4 gives -9, about 261.6 Hz, and Eb2 gives -24 + 3 -
  // 9 = -30, about 77.8 Hz.
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Positions and lengths are in beats from the start of the track; ReadMusic turns them into
// seconds.
struct TrackNote {
  double beat = 0, beats = 1;
  std::vector<double> freqs;  // empty: a rest
};

/// Splits "A3:1 C4+E4:0.5 r:2 x" into timed notes; false on a malformed token.
bool ParseNotes(const std::string& text, double trackFreq, std::vector<TrackNote>& out, double& totalBeats,
                Reader& reader) {
  // Each token starts where the one before ended. "A3:1 C4+E4:0.5 r:2 x" starts at beats 0, 1, 1.5
  // and 3.5 and totals 4.5, as a token without a length lasts one beat.
  totalBeats = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string token = text.substr(pos, end - pos);
    pos = end + 1;
    // Two spaces in a row, or one at the front, give an empty token that takes no time.
    if (token.empty()) continue;
    TrackNote note;
    note.beat = totalBeats;
    const std::size_t colon = token.find(':');
    // Without a colon the position is npos, and substr then takes the whole token as the pitch.
    const std::string pitch = token.substr(0, colon);
    if (colon != std::string::npos) {
      char* parsedEnd = nullptr;
      const std::string length = token.substr(colon + 1);
      note.beats = std::strtod(length.c_str(), &parsedEnd);
      // The negated comparison also turns away NaN, which strtod accepts as text. The test of
      // parsedEnd rejects trailing characters, as in "1x".
      if (length.empty() || *parsedEnd != '\0' || !(note.beats > 0) || note.beats > 1024) {
        reader.Fail("bad note length in \"" + token + "\"");
        return false;
      }
    }
    if (pitch != "r" && pitch != "-") {
      std::size_t from = 0;
      // The bound includes the size so that an empty last name is still looked at: "C4+" fails as
      // a bad note instead of passing as a plain C4. An empty pitch, as in ":2", fails the same
      // way.
      while (from <= pitch.size()) {
        const std::size_t plus = std::min(pitch.find('+', from), pitch.size());
        const std::string one = pitch.substr(from, plus - from);
        from = plus + 1;
        auto freq = one == "x" ? std::optional<double>(trackFreq) : NoteFrequency(one);
        if (!freq) {
          reader.Fail("bad note \"" + token + "\"");
          return false;
        }
        note.freqs.push_back(*freq);
      }
    }
    // Rests are stored and counted too; a chord moves the time on once for all its notes.
    totalBeats += note.beats;
    out.push_back(std::move(note));
  }
  return true;
}

/// Turns the sequencer section into voices; returns the song length in seconds (0 on error).
double ReadMusic(const json& music, double nyquist, std::vector<Voice>& voices, Reader& reader) {
  if (!music.is_object()) {
    reader.Fail("\"music\" is not an object");
    return 0;
  }
  const double tempo = reader.Number(music, "tempo", 100, 20, 400);
  const double secondsPerBeat = 60 / tempo;
  auto tracks = music.find("tracks");
  if (tracks == music.end() || !tracks->is_array() || tracks->empty()) {
    reader.Fail("\"music\" has no \"tracks\"");
    return 0;
  }
  struct ParsedTrack {
    Voice sound;
    double gate;
    bool repeat;
    std::vector<TrackNote> notes;
    double beats;
  };
  std::vector<ParsedTrack> parsed;
  // 0 stands for a length that was not given and is then worked out from the tracks.
  double songBeats = reader.Number(music, "beats", 0, 0, 4096);
  const bool explicitLength = songBeats > 0;
  for (auto& track : *tracks) {
    ParsedTrack t;
    t.sound = ReadVoice(track, Voice{}, nyquist, reader);
    // The caller checks the reader again, so this return only saves work on a song that is already
    // rejected.
    if (!reader.Ok()) return 0;
    t.gate = reader.Number(track, "gate", 0.85, 0.01, 4);
    t.repeat = Flag(track, "repeat");
    auto notes = track.find("notes");
    if (notes == track.end() || !notes->is_string()) {
      reader.Fail("a track has no \"notes\" text");
      return 0;
    }
    if (!ParseNotes(notes->get<std::string>(), t.sound.freq, t.notes, t.beats, reader)) return 0;
    if (t.beats <= 0) {
      reader.Fail("a track has no notes");
      return 0;
    }
    // Only tracks that play once set the length, and repeating ones fill it. A 16-beat melody over
    // a repeating 4-beat bass makes 16 beats, with the bass played four times.
    if (!explicitLength && !t.repeat) songBeats = std::max(songBeats, t.beats);
    parsed.push_back(std::move(t));
  }
  // Reached without a length only when every track repeats; the longest one then plays once in
  // full.
  if (songBeats <= 0)
    for (auto& t : parsed) songBeats = std::max(songBeats, t.beats);
  // Checked before the tracks are unrolled, since the song length decides how many times a
  // repeating track is laid out.
  if (songBeats * secondsPerBeat > MAX_CLIP_SECONDS) {
    reader.Fail("the music is too long");
    return 0;
  }
  for (auto& t : parsed) {
    for (double offset = 0; offset < songBeats; offset += t.beats) {
      for (auto& note : t.notes) {
        // Notes are in time order, so the rest of this pass would start too late as well. A note
        // that starts before the end is kept whole, even if it sounds past it.
        if (offset + note.beat >= songBeats) break;
        for (double freq : note.freqs) {
          if (voices.size() >= MAX_NOTES) {
            reader.Fail("the music has too many notes");
            return 0;
          }
          Voice v = t.sound;
          // The slide is kept as a ratio and carried over to each note: a track going from 440 to
          // 880 Hz plays C4 from about 262 to 523 Hz.
          const double bendRatio = t.sound.freqEnd / t.sound.freq;
          v.start = (offset + note.beat) * secondsPerBeat;
          // The track's own start and duration are replaced here. At tempo 120 a one-beat note
          // with gate 0.85 is held for 0.425 seconds; a gate above 1 lets notes overlap.
          v.hold = note.beats * secondsPerBeat * t.gate;
          v.freq = std::min(freq, nyquist);
          v.freqEnd = std::clamp(freq * bendRatio, 1.0, nyquist);
          voices.push_back(v);
        }
      }
      if (!t.repeat) break;
    }
  }
  return songBeats * secondsPerBeat;
}

/// Polynomial band-limited step: softens the jumps of saw and square so they do not alias.
double PolyBlep(double phase, double step) {
  // Phase runs from 0 to 1 and step is its advance per sample. The correction is -1 just after the
  // wrap, +1 just before it, and fades to 0 one step away on either side.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

// Expects a phase from 0 up to 1. Noise has no phase; RenderVoice makes it itself, so it gives 0
// here.
double Oscillator(Wave wave, double phase, double step, double duty) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * PI * phase);
    case Wave::Saw:
      // At phase 0 this is -1 - (-1) = 0 and just before the wrap it nears 1 - 1 = 0, so both
      // sides of the jump meet in the middle.
      return 2 * phase - 1 - PolyBlep(phase, step);
    case Wave::Square: {
      double value = phase < duty ? 1 : -1;
      // The wave rises at phase 0 and falls at duty. The second correction is shifted so that its
      // own wrap lands on duty, and subtracted because that edge goes down.
      value += PolyBlep(phase, step);
      value -= PolyBlep(std::fmod(phase + 1 - duty, 1.0), step);
      return value;
    }
    case Wave::Triangle:
      // Runs from 1 at phase 0 to -1 at 0.5 and back. It has no jumps, so it needs no step
      // correction.
      return 4 * std::fabs(phase - 0.5) - 1;
    case Wave::Noise:
      break;
  }
  return 0;
}

/// Attack-decay-sustain while held, then a release from wherever the level got to.
double Envelope(const Voice& v, double t) {
  // Level at a time within the hold. The strict comparisons skip a stage of zero length, which
  // also avoids dividing by it.
  auto held = [&](double at) {
    if (at < v.attack) return at / v.attack;
    const double intoDecay = at - v.attack;
    if (intoDecay < v.decay) {
      const double left = 1 - intoDecay / v.decay;
      // The squared term falls fast and then flattens out: with sustain 0.8, half way through the
      // decay the level is 0.8 + 0.2 * 0.25 = 0.85.
      return v.sustain + (1 - v.sustain) * left * left;
    }
    return v.sustain;
  };
  if (t < v.hold) return held(t);
  if (v.release <= 0) return 0;
  const double left = 1 - (t - v.hold) / v.release;
  // A note let go early does not jump to the sustain level. Held for 0.1 s with an attack of 0.2
  // s, it releases from 0.5 and is at 0.125 half way through the release.
  return left <= 0 ? 0 : held(v.hold) * left * left;
}

/// Adds one voice into `mix`; with `wrap` the part past the end comes round to the start so
/// a looping song has no gap or click at its seam.
void RenderVoice(const Voice& v, int sampleRate, bool wrap, std::vector<float>& mix) {
  const double rate = sampleRate;
  const auto first = static_cast<std::size_t>(std::llround(v.start * rate));
  const auto count = static_cast<std::size_t>(std::llround(v.Length() * rate));
  double phases[MAX_UNISON];
  double detune[MAX_UNISON];
  for (int i = 0; i < v.unison; ++i) {
    // Spread start phases so the chorus does not begin as one loud spike.
    phases[i] = static_cast<double>(i) / v.unison;
    // Spreads the copies evenly from -1 to 1: three copies with a detune of 10 cents sit at -10, 0
    // and 10. A single copy stays at 0, where the formula would divide by zero.
    const double spread = v.unison == 1 ? 0 : 2.0 * i / (v.unison - 1) - 1;
    detune[i] = std::pow(2.0, spread * v.detuneCents / 1200);
  }
  // Depends on the seed alone, and unsigned arithmetic wraps in a defined way, so a clip's noise
  // is the same each time it is made.
  std::uint32_t noise = v.seed * 2654435761u + 12345u;
  double low1 = 0, low2 = 0, highIn = 0, highOut = 0;
  // Coefficient of a one-pole high-pass. For a cutoff of 1000 Hz at 44100 samples per second it is
  // about 0.875; lower cutoffs bring it closer to 1.
  const double highAlpha = v.highpass > 0 ? 1 / (1 + 2 * PI * v.highpass / rate) : 0;
  const double slide = v.freqEnd / v.freq;
  const double filterSlide = v.lowpass > 0 && v.lowpassEnd > 0 ? v.lowpassEnd / v.lowpass : 1;
  double freq = v.freq, alpha = 0, level = 0, levelStep = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = n / rate;
    if (n % CONTROL_SAMPLES == 0) {
      // Slides, vibrato, the filter sweep and the envelope move slowly: working them out every
      // few samples instead of every sample makes the music loops several times faster to build.
      const double progress = v.hold > 0 ? std::min(t / v.hold, 1.0) : 1;
      // Powers of the ratio make the slide even in semitones: from 440 to 880 Hz it passes about
      // 622 Hz half way. Progress stops at 1, so the release keeps the end pitch.
      freq = v.freq * std::pow(slide, progress);
      if (v.vibratoDepth > 0) freq *= std::pow(2.0, v.vibratoDepth * std::sin(2 * PI * v.vibratoRate * t) / 12);
      if (v.lowpass > 0) alpha = 1 - std::exp(-2 * PI * v.lowpass * std::pow(filterSlide, progress) / rate);
      // The level ramps towards its value at the next update, so a fast attack does not step.
      const double next = t + CONTROL_SAMPLES / rate;
      double target = Envelope(v, next) * v.volume;
      // The factor moves between 1 - depth and 1, so tremolo only lowers the level and a depth of
      // 1 reaches silence.
      if (v.tremoloDepth > 0) target *= 1 - v.tremoloDepth * (0.5 + 0.5 * std::sin(2 * PI * v.tremoloRate * next));
      // Spread over one control interval, so the level arrives at the target just as the next one
      // is worked out.
      levelStep = (target - level) / CONTROL_SAMPLES;
    }
    level += levelStep;
    double sample = 0;
    if (v.wave == Wave::Noise) {
      noise = noise * 1664525u + 1013904223u;
      // Uses the upper 24 bits, 0 to 16777215, which maps to a range from -1 to just under 1.
      sample = static_cast<double>(noise >> 8) / 8388608.0 - 1;
    } else {
      for (int i = 0; i < v.unison; ++i) {
        // Detune and vibrato can push a pitch past half the sample rate, which the range check on
        // "freq" does not cover. The cap also means that one subtraction below is enough to bring
        // the phase back under 1.
        const double step = std::min(freq * detune[i] / rate, 0.5);
        sample += Oscillator(v.wave, phases[i], step, v.duty);
        phases[i] += step;
        if (phases[i] >= 1) phases[i] -= 1;
      }
      // The average keeps a chorus from getting louder with the number of copies.
      sample /= v.unison;
    }
    if (v.lowpass > 0) {
      // Two one-pole stages: a gentle 12 dB slope is enough to turn noise into rumble.
      low1 += alpha * (sample - low1);
      low2 += alpha * (low1 - low2);
      sample = low2;
    }
    if (v.highpass > 0) {
      highOut = highAlpha * (highOut + sample - highIn);
      highIn = sample;
      sample = highOut;
    }
    std::size_t at = first + n;
    // Without wrapping, everything after this index lies past the end too, so the voice is
    // finished. The empty test protects the modulo from a zero size.
    if (at >= mix.size()) {
      if (!wrap || mix.empty()) break;
      at %= mix.size();
    }
    mix[at] += static_cast<float>(sample * level);
  }
}

}  // namespace

std::vector<std::int16_t> SynthesizeClip(const json& params, int sampleRate) {
  Reader reader;
  if (sampleRate < 1000 || sampleRate > 192000) reader.Fail("unsupported sample rate");
  if (!params.is_object()) reader.Fail("the parameters are not an object");
  const double nyquist = sampleRate / 2.0;
  std::vector<Voice> voices;
  double songSeconds = 0;
  bool loop = false;
  // The voice readers need a JSON object and a usable nyquist, so a failure above skips all
  // reading.
  if (reader.Ok()) {
    if (auto layers = params.find("layers"); layers != params.end()) {
      if (!layers->is_array())
        reader.Fail("\"layers\" is not a list");
      else
        for (auto& layer : *layers) {
          if (voices.size() >= MAX_NOTES) reader.Fail("too many layers");
          if (!reader.Ok()) break;
          voices.push_back(ReadVoice(layer, Voice{}, nyquist, reader));
        }
    }
    if (auto music = params.find("music"); reader.Ok() && music != params.end()) {
      songSeconds = ReadMusic(*music, nyquist, voices, reader);
      loop = reader.Ok() && Flag(*music, "loop");
    }
    if (reader.Ok() && voices.empty()) reader.Fail("no layers and no music");
  }
  const double master = reader.Number(params.is_object() ? params : json::object(), "volume", 1, 0, 4);
  double seconds = songSeconds;
  // A looping clip keeps exactly the length of its song, and longer tails wrap to the start.
  // Otherwise the clip grows to the last release: a 2 s song with a layer ending at 2.5 s gives
  // 2.5 s.
  if (!loop)
    for (auto& v : voices) seconds = std::max(seconds, v.start + v.Length());
  if (reader.Ok() && seconds > MAX_CLIP_SECONDS) reader.Fail("the sound is too long");
  // Less than one sample, as when each hold and release is 0.
  if (reader.Ok() && seconds * sampleRate < 1) reader.Fail("the sound has no length");
  if (!reader.Ok()) {
    Log::Write("Sound parameters rejected: " + reader.error);
    return {};
  }

  std::vector<float> mix(static_cast<std::size_t>(std::ceil(seconds * sampleRate)), 0.f);
  for (auto& v : voices) RenderVoice(v, sampleRate, loop, mix);

  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::fabs(s) * static_cast<float>(master));
  // Only lowers the gain, so quiet sounds stay quiet. With master 1 a peak of 1.9 gives a gain of
  // 0.5; a silent mix has peak 0 and never reaches the division.
  const double gain = peak > PEAK_LIMIT ? master * PEAK_LIMIT / peak : master;
  // A loop gets no fade, which would be heard as a dip at its seam. At 44100 samples per second
  // the fade is 176 samples, or the whole clip if that is shorter.
  const auto fade = loop ? 0 : std::min(mix.size(), static_cast<std::size_t>(END_FADE_SECONDS * sampleRate));
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    double s = mix[i] * gain;
    const std::size_t fromEnd = mix.size() - 1 - i;
    // The last sample has fromEnd 0 and lands exactly on silence, so stopping there makes no
    // click.
    if (fromEnd < fade) s *= static_cast<double>(fromEnd) / fade;
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
  }
  return samples;
}

bool LoadClipParams(const std::string& assetsDir, const std::string& clip, json& out) {
  // The name becomes part of a path; separators or ".." would lead out of the sounds folder.
  if (clip.empty() || clip.find_first_of("/\\") != std::string::npos || clip.find("..") != std::string::npos) {
    Log::Write("Sound clip name is not a plain name: \"" + clip + "\"");
    return false;
  }
  const std::string path = assetsDir + "/sounds/" + clip + ".json";
  std::ifstream file(path);
  if (!file) {
    Log::Write("Sound clip not found: " + path);
    return false;
  }
  // The last argument turns exceptions off: a syntax error gives a discarded value, tested below.
  json parsed = json::parse(file, nullptr, false);
  if (parsed.is_discarded()) {
    Log::Write("Sound clip is not valid JSON: " + path);
    return false;
  }
  // Written only on success, so after a failure the caller's value is unchanged.
  out = std::move(parsed);
  return true;
}

}  // namespace horde
