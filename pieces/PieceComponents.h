#pragma once
// Teaches the scene loader the piece components of the templates: "Zombie", "Bomb", "Flag".

namespace horde {

void RegisterPieceComponents();

}  // namespace horde
