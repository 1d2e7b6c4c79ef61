#pragma once
// Teaches the scene loader the board's components: "Tile" and "TileManager".

namespace horde {

void RegisterBoardComponents();

}  // namespace horde
