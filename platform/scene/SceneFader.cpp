/*
 * Moves one alpha value up to 1 and back to 0. Begin starts the way up, and repeated calls of
 * Advance drive both ways and hand out the scene name between them.
 */
#include "platform/scene/SceneFader.h"

#include <algorithm>
#include <utility>

namespace horde {

// Alpha is left as it is, so a fade begun during another continues from the present darkness.
void SceneFader::Begin(std::string scene, Color color, float speed) {
  scene_ = std::move(scene);
  color_ = color;
  speed_ = speed > 0 ? speed : 1;
  phase_ = Phase::Out;
}

std::string SceneFader::Advance(double realSeconds) {
  // Real frame times of a stalled machine must not skip the switch.
  const float step = static_cast<float>(std::min(realSeconds, 0.1)) * speed_;
  if (phase_ == Phase::Out) {
    alpha_ = std::min(1.f, alpha_ + step);
    if (alpha_ >= 1) {
      phase_ = Phase::In;
      return std::exchange(scene_, {});
    }
  } else if (phase_ == Phase::In) {
    alpha_ = std::max(0.f, alpha_ - step);
    if (alpha_ <= 0) phase_ = Phase::Idle;
  }
  return {};
}

Color SceneFader::Overlay() const { return {color_.r, color_.g, color_.b, alpha_}; }

}  // namespace horde
