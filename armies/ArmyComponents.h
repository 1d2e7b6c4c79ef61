#pragma once
// Teaches the scene loader the army's and the sound's managers: "SoldierManager" (with the
// names of its piece templates) and "SoundManager" (with its clip names).

namespace horde {

void RegisterArmyComponents();

}  // namespace horde
