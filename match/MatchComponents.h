#pragma once
// Readers of the match scene's own components (GameManager) for the scene loader.

namespace horde {

/// Registers the reader of "GameManager" with the scene loader.
void RegisterMatchComponents();

}  // namespace horde
