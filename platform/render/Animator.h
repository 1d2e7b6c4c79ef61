#pragma once
// The animation controller of one object: plays a named state of its animation set by
// changing the picture of the object's sprite. The set can be swapped for another's (the
// concealed look of an opponent's piece).

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EngineValue.h"
#include "platform/render/AnimationSet.h"

namespace horde {

class Animator : public ComponentOf<Animator> {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimationSet> set) : animationSet(std::move(set)) {}

  void Start() override;
  /// Plays a state from its first frame; an unknown state is logged and ignored.
  void Play(const std::string& state);
  const std::string& CurrentState() const { return state; }
  /// Seconds of game time since the current state began.
  double StateTime() const;
  /// Takes over the other animator's set and restarts the current state.
  void CopyAnimationSet(const Animator& other);
  void SetAnimationSet(std::shared_ptr<const AnimationSet> set);
  const std::shared_ptr<const AnimationSet>& GetAnimationSet() const { return animationSet; }
  /// The frame to show now, or nullptr if the set or state has none.
  const AnimationFrame* CurrentFrame() const;
  /// Seconds of game time until the shown frame changes, or -1 if it stays as it is.
  double SecondsToNextFrame() const;

  std::shared_ptr<const AnimationSet> animationSet;

  /// While set, every looping state holds its first frame: the placement editor's board keeps
  /// still, so an editor left alone draws nothing. One per engine.
  static inline EngineValue<bool> loopsHeld{false};

 private:
  std::string state;
  double stateStart = 0;
};

}  // namespace horde
