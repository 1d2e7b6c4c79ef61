#pragma once
// A named set of animation states ("Idle", "Walk" ...), read from assets/animations/NAME.json
// and shared by every object using it. A frame is a picture with a small transform, so one
// drawing per piece animates by bobbing, leaning, squashing and fading:
//
//   { "default": "Idle",
//     "states": { "Walk": { "fps": 8, "loop": true, "frames": [
//         { "picture": "zombie_5", "offset": [0, 0.05], "rotation": -4, "scale": [1, 0.96] },
//         { "picture": "zombie_5", "offset": [0, 0], "rotation": 4 } ] } },
//     "overlay": { "picture": "badge_5", "offset": [-0.3, 0.32], "size": [0.3, 0.3] } }

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace horde {

struct AnimationFrame {
  std::string picture;
  /// World units, added to the sprite's position.
  Vector2 offset;
  /// Degrees, counter-clockwise.
  float rotation = 0;
  Vector2 scale{1, 1};
  /// Multiplies the sprite's tint.
  Color tint;
  /// False for a picture that must read the same on either side (a burst with its word in
  /// it): the frame is never drawn mirrored, whatever the object's scale.
  bool mirrors = true;
};

struct AnimationState {
  std::vector<AnimationFrame> frames;
  float framesPerSecond = 8;
  bool loop = true;
  /// Seconds one pass takes.
  float Length() const { return frames.empty() ? 0 : frames.size() / framesPerSecond; }
};

/// A picture drawn over every frame of a set and never mirrored, so that writing on a piece
/// (its rank badge) stays readable on pieces that face the other way. It follows the frame's
/// offset, scale and tint; its own offset is mirrored with the piece so it keeps its corner.
struct AnimationOverlay {
  std::string picture;
  Vector2 offset;
  Vector2 size{0.3f, 0.3f};
};

struct AnimationSet {
  std::string name;
  std::string defaultState = "Idle";
  /// Optional; an empty picture means none.
  AnimationOverlay overlay;
  std::map<std::string, AnimationState> states;
  const AnimationState* Find(const std::string& state) const;

  /// Loads (once) and returns the set, or nullptr with a log line if it is missing or bad.
  static std::shared_ptr<const AnimationSet> Load(const std::string& name);
  static void ClearCache();
};

}  // namespace horde
