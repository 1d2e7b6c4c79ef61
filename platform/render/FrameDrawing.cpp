// Turns the live scene into the frame's draw list: sprites in sorting order (then creation
// order), particles, the interface canvas and the fade.

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/DrawList.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneFader.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"

namespace horde {

namespace {

// Works channel by channel, so white with alpha 1 leaves the other colour unchanged and two
// half-transparent colours give alpha 0.25.
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Adds one command for the sprite and, if the animation set has an overlay picture, a second one
// for that badge. The sprite's own values are filled in first; the animator's current frame then
// replaces or adjusts them.
void DrawSprite(const SceneObject& object, const SpriteRenderer& sprite, std::vector<DrawCommand>& out) {
  const Vector3 position = object.Position();
  const Vector3 scale = object.Scale();
  DrawCommand command;
  command.kind = DrawCommand::Kind::Sprite;
  command.picture = sprite.picture;
  command.color = sprite.color;
  command.sortingOrder = sprite.sortingOrder;
  command.flipX = scale.x < 0;
  command.owner = object.Name();
  Vector2 frameOffset, frameScale{1, 1};
  const AnimationOverlay* overlay = nullptr;
  if (auto* animator = object.GetComponent<Animator>()) {
    if (animator->GetAnimationSet() && !animator->GetAnimationSet()->overlay.picture.empty())
      overlay = &animator->GetAnimationSet()->overlay;
    if (const AnimationFrame* frame = animator->CurrentFrame()) {
      // A frame without a picture keeps the sprite's own, so it can animate by offset, scale,
      // rotation and tint alone.
      if (!frame->picture.empty()) command.picture = frame->picture;
      frameOffset = frame->offset;
      frameScale = frame->scale;
      // This must come before the rotation, whose sign depends on the final flipX: 30 degrees
      // becomes -30 on a mirrored picture but stays 30 on a frame that does not mirror.
      if (!frame->mirrors) command.flipX = false;
      command.rotation = frame->rotation * (command.flipX ? -1 : 1);
      command.color = Multiply(command.color, frame->tint);
    }
  }
  // A mirrored piece mirrors its offsets too, so a lunge still goes towards the enemy.
  command.center = {position.x + (sprite.offset.x + frameOffset.x) * scale.x,
                    position.y + (sprite.offset.y + frameOffset.y) * scale.y};
  // The sign of the scale is already used up by flipX and the offsets, so sizes take its absolute
  // value and stay positive for a mirrored object.
  command.size = {sprite.size.x * std::fabs(scale.x) * frameScale.x, sprite.size.y * std::fabs(scale.y) * frameScale.y};
  if (!overlay) {
    out.push_back(std::move(command));
    return;
  }
  // The copy takes over tint, sorting order and owner, and has to be made before the command is
  // moved into the list.
  DrawCommand badge = command;
  badge.picture = overlay->picture;
  // The badge is neither mirrored nor turned with the piece; only its place and size follow.
  badge.flipX = false;
  badge.rotation = 0;
  // With x scale -2, frame scale 1 and overlay offset 0.5 the badge sits 1 unit left of the
  // sprite's centre.
  badge.center = {command.center.x + overlay->offset.x * scale.x * frameScale.x,
                  command.center.y + overlay->offset.y * scale.y * frameScale.y};
  badge.size = {overlay->size.x * std::fabs(scale.x) * frameScale.x,
                overlay->size.y * std::fabs(scale.y) * frameScale.y};
  // The badge goes in after its sprite: both have the same sorting order, and the stable sort then
  // keeps the badge on top.
  out.push_back(std::move(command));
  out.push_back(std::move(badge));
}

// Calculates each particle from the effect's age alone, with no stored particles or random
// numbers, so the same age gives the same picture.
void DrawParticles(const SceneObject& object, const ParticleEffect& effect, std::vector<DrawCommand>& out) {
  if (!effect.IsPlaying()) return;
  const double age = effect.Age();
  // A looping effect repeats its progress from 0 to 1: age 2 with duration 1.5 gives 0.5 / 1.5,
  // about 0.33. Otherwise IsPlaying has already kept the age below the duration.
  const float progress = effect.loop ? static_cast<float>(std::fmod(age, effect.duration) / effect.duration)
                                     : static_cast<float>(age / effect.duration);
  const Vector3 position = object.Position();
  for (int i = 0; i < effect.count; ++i) {
    // Spaces the particles evenly over a full circle, and turns the ring by up to 1.3 radians as
    // progress grows.
    const float angle = 6.2831853f * i / std::max(1, effect.count) + progress * 1.3f;
    // The ring grows from a fifth of the spread to all of it. The index term makes it uneven:
    // particles 0 to 4 get the factors 0.6, 0.8, 1, 0.7 and 0.9, then the pattern repeats.
    const float radius = effect.spread * (0.2f + 0.8f * progress) * (0.6f + 0.4f * ((i * 7) % 5) / 4.f);
    DrawCommand command;
    command.kind = DrawCommand::Kind::Sprite;
    command.picture = effect.picture;
    command.color = effect.color;
    command.color.a *= 1 - progress;
    command.center = {position.x + radius * std::cos(angle), position.y + radius * std::sin(angle)};
    command.size = {0.3f, 0.3f};
    command.sortingOrder = effect.sortingOrder;
    command.owner = object.Name();
    out.push_back(std::move(command));
  }
}

}  // namespace

void Engine::BuildDrawList() {
  DrawList& list = *drawList_;
  list.Clear();
  list.cameraCenter = camera_->center;
  list.cameraHalfHeight = camera_->halfHeight;
  for (SceneObject* object : liveObjects_) {
    if (object->destroyRequested_ || !object->ActiveInHierarchy()) continue;
    for (auto& component : object->components_) {
      if (!component->Enabled()) continue;
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(component.get())) {
        if (sprite->visible) DrawSprite(*object, *sprite, list.world);
      } else if (auto* effect = dynamic_cast<ParticleEffect*>(component.get())) {
        DrawParticles(*object, *effect, list.world);
      }
    }
  }
  // The sort must be stable: commands with equal sorting order keep the order in which they were
  // added, which decides what overlaps what.
  std::stable_sort(list.world.begin(), list.world.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.sortingOrder < b.sortingOrder; });
  canvas_->Draw(list.canvas);
  // Under a full-screen opaque panel nothing of the world shows, and nothing of it changes
  // the frame.
  if (canvas_->CoversWorld()) list.world.clear();
  list.fade = fader_->Overlay();
}

}  // namespace horde
