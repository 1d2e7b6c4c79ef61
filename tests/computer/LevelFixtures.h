#pragma once
// Shared fixtures of the computer level tests: the game's templates as a catalog, boards
// written as pieces on tiles, and a small search budget so the tests stay quick.

#include <string>
#include <vector>

#include "rules/PieceCatalog.h"
#include "rules/Position.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/HardSettings.h"

namespace horde::computer::test {

/// The templates of the game's scene data: name, kind, rank, price.
inline rules::PieceCatalog GameCatalog() {
  static const int PRICES[] = {0, 3, 2, 1, 2, 3, 6, 4, 5, 6, 7, 8, 9, 11, 13, 16};
  rules::PieceCatalog catalog;
  for (int rank = 1; rank <= 15; ++rank)
    catalog.Add({"Zombie" + std::to_string(rank), rules::PieceKind::Zombie, rank, PRICES[rank]});
  catalog.Add({"Bomb", rules::PieceKind::Bomb, 0, 5});
  catalog.Add({"BlueFlag", rules::PieceKind::Flag, 0, 0});
  catalog.Add({"RedFlag", rules::PieceKind::Flag, 0, 0});
  return catalog;
}

/// A piece on a tile: "L7" / "RB" / "RF" as in the position's text form, with "*" revealed and
/// "^" moved.
struct Placed {
  int row;
  int column;
  std::string cell;
};

/// The board with these pieces, `turn` to move.
inline rules::Position Board(const std::vector<Placed>& pieces, GameSide turn = GameSide::RightSide) {
  std::vector<std::vector<std::string>> grid(rules::ROWS, std::vector<std::string>(rules::COLUMNS, "."));
  for (const Placed& piece : pieces) grid[piece.row][piece.column] = piece.cell;
  std::string text = std::string(turn == GameSide::LeftSide ? "LeftSide" : "RightSide") + " to move\n";
  for (const auto& row : grid) {
    for (int c = 0; c < rules::COLUMNS; ++c) text += (c ? " " : "") + row[c];
    text += "\n";
  }
  std::string error;
  auto position = rules::ParsePosition(text, &error);
  if (!position) throw std::runtime_error(error);
  return *position;
}

/// Right to move, its three zombies facing three revealed Left zombies away from both flags.
inline rules::Position RevealedSkirmish() {
  return Board({{0, 11, "RF"},
                {1, 11, "RB"},
                {4, 8, "R7"},
                {5, 8, "R12"},
                {3, 8, "R3"},
                {4, 0, "LF"},
                {4, 6, "L9^"},
                {5, 6, "L4^"},
                {3, 7, "L10^"}});
}

/// A search small enough for a test, with no time cap so that it repeats exactly.
inline HardSettings QuickHard() {
  HardSettings settings;
  settings.playouts = 200;
  settings.depth = 8;
  settings.timeCapMs = 0;
  return settings;
}

inline const Level ALL_LEVELS[] = {Level::Easy, Level::Normal, Level::Hard};

}  // namespace horde::computer::test
