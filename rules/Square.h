#pragma once
// A tile of the 9 x 12 board as the rules see it: a row and a column, and the flat index of
// the cell that holds it in a Position. Row 0..8, column 0..11; LeftSide starts on columns
// 0..3 and RightSide on 8..11 of the board as it lies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameConstants.h"
#include "core/GameSide.h"

namespace horde::rules {

inline constexpr int ROWS = GameConstants::ROWS;
inline constexpr int COLUMNS = GameConstants::COLUMNS;
/// Cells of the board: 108.
inline constexpr int SQUARES = ROWS * COLUMNS;
/// Each side's home area is its four outermost columns: LeftSide 0..3, RightSide 8..11.
inline constexpr int HOME_COLUMNS = 4;

/// Whether `column` is one of the home columns of `side`.
constexpr bool IsHomeColumn(int column, GameSide side) {
  return side == GameSide::LeftSide ? column >= 0 && column < HOME_COLUMNS
                                    : column >= COLUMNS - HOME_COLUMNS && column < COLUMNS;
}

struct Square {
  std::int8_t row = 0;
  std::int8_t column = 0;

  constexpr Square() = default;
  constexpr Square(int r, int c) : row(static_cast<std::int8_t>(r)), column(static_cast<std::int8_t>(c)) {}

  /// The square of flat index `index` (0..107, row by row).
  static constexpr Square OfIndex(int index) { return {index / COLUMNS, index % COLUMNS}; }
  /// Row by row: row * 12 + column. Only meaningful on the board.
  constexpr int Index() const { return row * COLUMNS + column; }
  constexpr bool OnBoard() const { return row >= 0 && row < ROWS && column >= 0 && column < COLUMNS; }

  friend constexpr bool operator==(Square, Square) = default;
};

/// Steps between two squares along rows and columns (the Manhattan distance): 1 for neighbours.
constexpr int Distance(Square a, Square b) {
  const int rows = a.row - b.row, columns = a.column - b.column;
  return (rows < 0 ? -rows : rows) + (columns < 0 ? -columns : columns);
}
/// The same for two flat cell indices.
constexpr int Distance(int a, int b) { return Distance(Square::OfIndex(a), Square::OfIndex(b)); }

/// "row,column", e.g. "4,5".
std::string ToText(Square square);
/// Reads "row,column" in decimal, without signs or spaces; none unless it lies on the board.
std::optional<Square> ParseSquare(std::string_view text);

}  // namespace horde::rules
