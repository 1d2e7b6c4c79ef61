#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace horde {

void Animator::Start() {
  if (state.empty() && animationSet) Play(animationSet->defaultState);
}

void Animator::Play(const std::string& name) {
  if (animationSet && !animationSet->Find(name)) {
    Log::Write("Animation state " + name + " is not in set " + animationSet->name);
    return;
  }
  state = name;
  stateStart = Engine::HasCurrent() ? Engine::Current().Time().time : 0;
  // A loop turns its frames on the clock's own beat, so every piece that idles at one speed
  // changes its picture at the same moments: a board of idling pieces is drawn a few times a
  // second, not once for each piece's own moment. The first frame is at most one frame short.
  const AnimationState* played = animationSet ? animationSet->Find(name) : nullptr;
  if (played && played->loop && played->framesPerSecond > 0)
    stateStart = std::floor(stateStart * played->framesPerSecond) / played->framesPerSecond;
}

double Animator::StateTime() const { return (Engine::HasCurrent() ? Engine::Current().Time().time : 0) - stateStart; }

void Animator::CopyAnimationSet(const Animator& other) { SetAnimationSet(other.animationSet); }

void Animator::SetAnimationSet(std::shared_ptr<const AnimationSet> set) {
  animationSet = std::move(set);
  if (!animationSet) return;
  std::string keep = state.empty() || !animationSet->Find(state) ? animationSet->defaultState : state;
  state = keep;
}

const AnimationFrame* Animator::CurrentFrame() const {
  if (!animationSet) return nullptr;
  const AnimationState* current = animationSet->Find(state.empty() ? animationSet->defaultState : state);
  if (!current || current->frames.empty()) return nullptr;
  const auto count = static_cast<long>(current->frames.size());
  long index = static_cast<long>(std::floor(StateTime() * current->framesPerSecond));
  if (index < 0) index = 0;
  if (current->loop && loopsHeld) index = 0;
  index = current->loop ? index % count : std::min(index, count - 1);
  return &current->frames[static_cast<std::size_t>(index)];
}

double Animator::SecondsToNextFrame() const {
  if (!animationSet) return -1;
  const AnimationState* current = animationSet->Find(state.empty() ? animationSet->defaultState : state);
  if (!current || current->frames.size() < 2 || current->framesPerSecond <= 0) return -1;
  if (current->loop && loopsHeld) return -1;
  const double position = std::max(0.0, StateTime()) * current->framesPerSecond;
  const double index = std::floor(position);
  if (!current->loop && index >= static_cast<double>(current->frames.size() - 1)) return -1;
  return (index + 1 - position) / current->framesPerSecond;
}

}  // namespace horde
