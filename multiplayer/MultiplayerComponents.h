#pragma once
// Reader of the online manager's component for the scene loader.

namespace horde {

/// Registers the reader of "MultiPlayerManager" with the scene loader.
void RegisterMultiplayerComponents();

}  // namespace horde
