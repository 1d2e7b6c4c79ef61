/*
 * Passes a component's requests on to the engine, as flags it reads later or as sequences owned by
 * the object. Without an object they have no such effect.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace horde {

void Component::HookListsChanged() {
  if (object_ && object_->engine_) object_->engine_->hookListsDirty_ = true;
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyRequested_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Lets RunStarts look again at waiting components. The hook lists can stay, as the loops test
  // activity before each call.
  if (object_ && object_->engine_) object_->engine_->activityChanged_ = true;
}

void Component::StartSequence(Sequence sequence) {
  if (!object_) return;
  Engine::Current().StartSequence(*object_, std::move(sequence));
}

void Component::StopAllSequences() {
  if (!object_) return;
  Engine::Current().StopAllSequences(*object_);
}

}  // namespace horde
