#pragma once
// Makes the game's sounds from small parameter files (assets/sounds/NAME.json) instead of
// shipping recordings: layered oscillators and filtered noise for effects, and a tiny
// sequencer of note names for the music loops. Pure code, no sound device: the SDL audio
// output plays what it returns, tests inspect it.
//
// Parameter file:
//   { "volume": 0.8,                               master gain (default 1)
//     "layers": [ { LAYER... , "start": 0.1 } ],   sounds placed on a time line (seconds)
//     "music": { "tempo": 96, "loop": true, "beats": 32,
//                "tracks": [ { LAYER..., "notes": "A3:1 C4:0.5 r:0.5 A2+E3:2", "repeat": true } ] } }
// LAYER fields: "wave" sine|square|saw|triangle|noise, "duration" (seconds the note is held),
// "freq", "freqEnd" or "bend" (semitones over the held time), "volume", "attack", "decay",
// "sustain" (level 0..1), "release" (seconds after the hold), "duty" (square), "voices" and
// "detune" (cents: a chorus of detuned copies), "vibrato"/"tremolo" {"rate", "depth"}
// (depth in semitones / fraction of level), "lowpass"/"lowpassEnd" and "highpass" (Hz),
// "seed" (noise). In tracks a note lasts its beats times "gate" (default 0.85); "x" plays the
// track's own "freq", "r" or "-" is a rest, "+" joins the notes of a chord.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace horde {

/// The mono samples the parameters describe at `sampleRate`, peak-limited so they never clip.
/// Bad or out-of-range parameters give an empty result and one log line.
std::vector<std::int16_t> SynthesizeClip(const nlohmann::json& params, int sampleRate);

/// Reads assetsDir/sounds/CLIP.json into `out`; false (with one log line) when the file is
/// missing or is not valid JSON, or the clip name is not a plain name.
bool LoadClipParams(const std::string& assetsDir, const std::string& clip, nlohmann::json& out);

}  // namespace horde
