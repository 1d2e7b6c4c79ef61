#pragma once
// A burst of particles ("Stars", "Smoke") around its object: played, stopped and moved with
// the object. Drawn as a ring of small pictures that spread and fade.

#include <string>

#include "platform/Math.h"
#include "platform/core/Component.h"

namespace horde {

class ParticleEffect : public ComponentOf<ParticleEffect> {
 public:
  std::string picture = "particle";
  Color color;
  int count = 12;
  float duration = 1.5f;
  float spread = 0.8f;
  bool loop = false;
  int sortingOrder = 50;

  void Play();
  void Stop();
  bool IsPlaying() const;
  /// Seconds of game time since Play.
  double Age() const;

 private:
  bool playing = false;
  double startedAt = 0;
};

}  // namespace horde
