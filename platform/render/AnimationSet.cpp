/*
 * Turns JSON files into animation sets that their users share read-only. Load looks in a cache for
 * the whole process first; on a miss it reads the file, checks its outline and has ReadState fill
 * each state. A malformed state is logged and left out while the rest of the set is kept.
 */
#include "platform/render/AnimationSet.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/JsonRead.h"
#include "platform/services/AssetsFolder.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

std::map<std::string, std::shared_ptr<const AnimationSet>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimationSet>> cache;
  return cache;
}

// Without a current engine the folder is searched for, so sets can be loaded before or without
// one.
std::string AssetsDir() { return Engine::HasCurrent() ? Engine::Current().AssetsDir() : AssetsFolder::Find(); }

bool ReadState(const nlohmann::json& data, AnimationState& state) {
  using namespace json_read;
  state.framesPerSecond = Value(data, "fps", 8.f);
  // AnimationState::Length divides by this rate, so it must stay above zero; at 8, four frames
  // last 0.5 seconds.
  if (state.framesPerSecond <= 0) state.framesPerSecond = 8;
  state.loop = Value(data, "loop", true);
  auto frames = data.find("frames");
  if (frames == data.end() || !frames->is_array()) return false;
  for (auto& f : *frames) {
    // One bad frame rejects the whole state; Load then drops the frames already read.
    if (!f.is_object()) return false;
    AnimationFrame frame;
    frame.picture = Value<std::string>(f, "picture", "");
    frame.offset = Vec2(f, "offset", {});
    frame.rotation = Value(f, "rotation", 0.f);
    frame.scale = Vec2(f, "scale", {1, 1});
    frame.tint = Colour(f, "tint", {});
    frame.mirrors = Value(f, "mirrors", true);
    state.frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace

// The pointer leads into the set's own map, so it is good only while the set is alive.
const AnimationState* AnimationSet::Find(const std::string& state) const {
  auto it = states.find(state);
  return it == states.end() ? nullptr : &it->second;
}

std::shared_ptr<const AnimationSet> AnimationSet::Load(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<AnimationSet> set;
  const std::string path = AssetsDir() + "/animations/" + name + ".json";
  std::ifstream file(path);
  // With exceptions off, broken JSON gives a discarded value, which fails the object test below
  // just as a missing file does.
  nlohmann::json data = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
  if (!data.is_object() || !data.contains("states") || !data["states"].is_object()) {
    Log::Write("Animation set " + name + " is missing or malformed: " + path);
  } else {
    set = std::make_shared<AnimationSet>();
    set->name = name;
    set->defaultState = json_read::Value<std::string>(data, "default", "Idle");
    if (auto overlay = data.find("overlay"); overlay != data.end() && overlay->is_object()) {
      set->overlay.picture = json_read::Value<std::string>(*overlay, "picture", "");
      set->overlay.offset = json_read::Vec2(*overlay, "offset", {});
      set->overlay.size = json_read::Vec2(*overlay, "size", set->overlay.size);
    }
    for (auto& [stateName, stateData] : data["states"].items()) {
      AnimationState state;
      if (stateData.is_object() && ReadState(stateData, state))
        set->states.emplace(stateName, std::move(state));
      else
        Log::Write("Animation state " + name + "/" + stateName + " is malformed");
    }
  }
  // A null result is cached too, so a bad file is read and logged once, until ClearCache.
  cache[name] = set;
  return set;
}

// Sets still held elsewhere live on through their shared pointers; the next Load reads the file
// again.
void AnimationSet::ClearCache() { Cache().clear(); }

}  // namespace horde
