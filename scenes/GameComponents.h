#pragma once
// Teaches the scene loader every game component, so scene data can name them. Programs and
// tests call it once before loading a scene.

namespace horde {

void RegisterGameComponents();

}  // namespace horde
