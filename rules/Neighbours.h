#pragma once
// The neighbours of each cell in the order the rules list them (previous row, next column,
// next row, previous column), worked out once at compile time. Shared by the rules' hot
// functions; not part of what the scene calls.

#include <array>
#include <cstdint>

#include "rules/Position.h"
#include "rules/Square.h"

namespace horde::rules::detail {

struct NeighbourRow {
  std::array<std::int8_t, 4> index;
  std::int8_t count;
};

constexpr std::array<NeighbourRow, SQUARES> MakeNeighbours() {
  constexpr int ROW_STEPS[] = {-1, 0, 1, 0};
  constexpr int COLUMN_STEPS[] = {0, 1, 0, -1};
  std::array<NeighbourRow, SQUARES> table{};
  for (int i = 0; i < SQUARES; ++i) {
    const Square here = Square::OfIndex(i);
    NeighbourRow row{};
    for (int k = 0; k < 4; ++k) {
      const Square next(here.row + ROW_STEPS[k], here.column + COLUMN_STEPS[k]);
      if (next.OnBoard()) row.index[row.count++] = static_cast<std::int8_t>(next.Index());
    }
    table[i] = row;
  }
  return table;
}

inline constexpr std::array<NeighbourRow, SQUARES> NEIGHBOURS = MakeNeighbours();

/// A zombie of `side` may step onto `target`: empty, or the other side's piece.
inline bool OpenFor(Cell target, GameSide side) { return target.IsEmpty() || target.Side() != side; }

/// Whether the zombie of `side` on cell `index` has anywhere to go.
inline bool HasStep(const Position& position, int index, GameSide side) {
  const NeighbourRow& row = NEIGHBOURS[index];
  for (int k = 0; k < row.count; ++k)
    if (OpenFor(position.At(row.index[k]), side)) return true;
  return false;
}

}  // namespace horde::rules::detail
