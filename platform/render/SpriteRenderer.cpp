/*
 * Derives mirroring from the object's x scale, so no separate flag can disagree with it.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/SceneObject.h"

namespace horde {

bool SpriteRenderer::FlipX() const { return Object().Scale().x < 0; }

}  // namespace horde
