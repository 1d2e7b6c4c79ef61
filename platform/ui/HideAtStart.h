#pragma once
// Scene data marks windows that exist (and are registered by name) when the scene opens but
// should not show until the game opens them: they hide themselves before the first frame.
// A window that the game hid and showed again before that frame came is the game's to show.

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace horde {

class HideAtStart : public ComponentOf<HideAtStart> {
 public:
  void Awake() override { createdFrame = Engine::Current().Time().frameCount; }
  void Start() override {
    if (Engine::Current().Time().frameCount <= createdFrame + 1) Object().SetActive(false);
  }

 private:
  long createdFrame = 0;
};

}  // namespace horde
