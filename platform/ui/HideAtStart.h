#pragma once
// Scene data marks windows that exist (and are registered by name) when the scene opens but
// should not show until the game opens them: they hide themselves before the first frame.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace horde {

class HideAtStart : public ComponentOf<HideAtStart> {
 public:
  void Start() override { Object().SetActive(false); }
};

}  // namespace horde
