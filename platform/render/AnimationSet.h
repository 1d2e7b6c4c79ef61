#pragma once
// A named set of animation states ("Idle", "Walk" ...), each a list of picture frames at a
// frame rate, read from assets/animations/NAME.json and shared by every piece using it.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace horde {

struct AnimationState {
  std::vector<std::string> frames;
  float framesPerSecond = 8;
  bool loop = true;
  /// Seconds one pass takes.
  float Length() const { return frames.empty() ? 0 : frames.size() / framesPerSecond; }
};

struct AnimationSet {
  std::string name;
  std::string defaultState = "Idle";
  std::map<std::string, AnimationState> states;
  const AnimationState* Find(const std::string& state) const;

  /// Loads (once) and returns the set, or nullptr with a log line if it is missing or bad.
  static std::shared_ptr<const AnimationSet> Load(const std::string& name);
  static void ClearCache();
};

}  // namespace horde
