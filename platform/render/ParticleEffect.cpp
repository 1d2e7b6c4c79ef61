/*
 * Keeps only a flag and a start time. An effect that does not loop ends by its age passing the
 * duration, without a call to Stop.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/core/Engine.h"

namespace horde {

void ParticleEffect::Play() {
  playing = true;
  startedAt = Engine::Current().Time().time;
}

void ParticleEffect::Stop() { playing = false; }

bool ParticleEffect::IsPlaying() const { return playing && (loop || Age() < duration); }

double ParticleEffect::Age() const { return Engine::Current().Time().time - startedAt; }

}  // namespace horde
