#pragma once
// The colour fade of a scene switch: fade out to a colour, switch, fade back in. Runs on real
// time so that it works while game time is frozen.

#include <string>

#include "platform/Math.h"

namespace horde {

class SceneFader {
 public:
  void Begin(std::string scene, Color color, float speed);
  /// Advances by real seconds; returns the name of the scene to switch to at the darkest
  /// point (once), else an empty text.
  std::string Advance(double realSeconds);
  bool Active() const { return phase_ != Phase::Idle; }
  /// The overlay colour to draw now.
  Color Overlay() const;

 private:
  enum class Phase { Idle, Out, In };
  Phase phase_ = Phase::Idle;
  std::string scene_;
  Color color_;
  float speed_ = 1;
  float alpha_ = 0;
};

}  // namespace horde
