#pragma once
// A position of a match: the 108 cells of the board as it lies, whose turn it is, what each
// side still has, and whether a flag has been taken. Trivially copyable and flat, so a
// computer opponent can copy it to look ahead; two positions reached by the same moves
// compare equal. The text form (ToText / ParsePosition) is stable for tests and replays.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameSide.h"
#include "rules/Cell.h"
#include "rules/Square.h"

namespace horde::rules {

class Position {
 public:
  /// An empty board with LeftSide to move.
  Position() = default;

  Cell At(Square square) const { return cells_[square.Index()]; }
  Cell At(int index) const { return cells_[index]; }
  /// Puts `cell` on `square` (an empty cell clears it), keeping the counts.
  void Put(Square square, Cell cell) { Put(square.Index(), cell); }
  void Put(int index, Cell cell);
  void Clear(Square square) { Put(square.Index(), Cell()); }

  GameSide Turn() const { return static_cast<GameSide>(turn_); }
  void Turn(GameSide side) { turn_ = static_cast<std::uint8_t>(side); }
  /// Gives the turn to the other side.
  void PassTurn() { turn_ ^= 1; }

  /// The side whose zombie reached the opponent's flag; none while no flag has been taken.
  std::optional<GameSide> FlagTakenBy() const;
  void FlagTakenBy(GameSide side) { captor_ = static_cast<std::uint8_t>(1 + static_cast<int>(side)); }

  /// Zombies of `side` with `rank` still on the board.
  int Zombies(GameSide side, int rank) const { return counts_[Slot(side)][rank]; }
  /// All zombies of `side` on the board.
  int Zombies(GameSide side) const;
  int Bombs(GameSide side) const { return counts_[Slot(side)][BOMB_SLOT]; }
  int Flags(GameSide side) const { return counts_[Slot(side)][FLAG_SLOT]; }
  /// Bombs and zombies of `side`: the army counter of the match, which leaves out the flag.
  int Soldiers(GameSide side) const { return Zombies(side) + Bombs(side); }

  /// Pieces of `side` of `kind` (and `rank`, for a zombie) taken off the board in play: the
  /// dead, the bombs that went off or were defused, a taken flag. Every one of them was
  /// revealed in its fight, so this is known to both players. Only Play counts losses.
  int Lost(GameSide side, PieceKind kind, int rank = 0) const;
  /// Counts the piece `cell` as lost in play.
  void CountLoss(Cell cell);

  friend bool operator==(const Position&, const Position&) = default;

 private:
  static constexpr int BOMB_SLOT = RANK_LIMIT;
  static constexpr int FLAG_SLOT = RANK_LIMIT + 1;
  static constexpr int SLOTS = RANK_LIMIT + 2;
  static int Slot(GameSide side) { return static_cast<int>(side); }
  static int SlotOf(Cell cell);

  std::array<Cell, SQUARES> cells_{};
  /// Per side: zombies by rank, then bombs, then flags.
  std::array<std::array<std::uint8_t, SLOTS>, 2> counts_{};
  /// The same slots for the pieces lost in play.
  std::array<std::array<std::uint8_t, SLOTS>, 2> lost_{};
  std::uint8_t turn_ = 0;
  /// 0 while no flag is taken, else 1 + the taker's side.
  std::uint8_t captor_ = 0;
};

/// The board exchanged left to right, as when the local player is put on the right side: the
/// piece on (row, column) goes to (row, 11 - column) and plays the other side, with its
/// marks; the counts, losses and a taken flag go with the sides. The turn stays as it is.
Position Mirrored(const Position& position);

/// The stable text form: a first line "LeftSide to move" (or "RightSide to move"), an optional
/// line "flag taken by LeftSide", an optional line "lost" followed by one cell for each piece
/// lost in play ("lost L7 L7 LB R3"), then 9 lines of 12 cells separated by spaces, row 0 first.
/// A cell is "." when empty, else the side's letter L or R, then the rank ("L7") or B for a
/// bomb or F for a flag, then "*" if revealed and "^" if it has moved: "R11*^".
std::string ToText(const Position& position);
/// Reads the text form back; none, with `error` saying what is wrong and where, when it is
/// not one. Counts follow from the cells.
std::optional<Position> ParsePosition(std::string_view text, std::string* error = nullptr);
/// One cell in the text form ("." or "L7*^").
std::string ToText(Cell cell);
/// Reads one cell of the text form; none when it is not one.
std::optional<Cell> ParseCell(std::string_view token);

}  // namespace horde::rules
