#pragma once
// Small helpers of the rules tests: a position written as a list of "row,column cell"
// ("4,5 L5*^", see the position's text form), and the templates of the game as a catalog.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "rules/Apply.h"
#include "rules/PieceCatalog.h"
#include "rules/Position.h"

namespace horde::rules::test {

/// A position holding the listed pieces, `turn` to move. A bad item fails the test.
inline Position Board(std::initializer_list<const char*> pieces, GameSide turn = GameSide::LeftSide) {
  Position position;
  position.Turn(turn);
  for (const char* item : pieces) {
    const std::string line(item);
    const auto space = line.find(' ');
    const auto square = ParseSquare(line.substr(0, space));
    const auto cell = space == std::string::npos ? std::nullopt : ParseCell(line.substr(space + 1));
    if (!square || !cell) {
      ADD_FAILURE() << "bad piece \"" << line << "\"";
      continue;
    }
    position.Put(*square, *cell);
  }
  return position;
}

/// The game's templates, with their ranks and prices.
inline PieceCatalog GameCatalog() {
  const int prices[] = {0, 3, 2, 1, 2, 3, 6, 4, 5, 6, 7, 8, 9, 11, 13, 16};
  PieceCatalog catalog;
  for (int rank = 1; rank <= 15; ++rank)
    catalog.Add({"Zombie" + std::to_string(rank), PieceKind::Zombie, rank, prices[rank]});
  catalog.Add({"Bomb", PieceKind::Bomb, 0, 5});
  catalog.Add({"BlueFlag", PieceKind::Flag, 0, 0});
  catalog.Add({"RedFlag", PieceKind::Flag, 0, 0});
  return catalog;
}

/// The outcome of a fight in one word, as the event log writes it.
inline const char* ResultName(MoveResult r) { return ResultWord(r); }

/// An event in a few words, e.g. "step L5 4,5-4,6 onto R4", "fight L5 R4 attacker".
inline std::string Describe(const MoveEvent& event) {
  const std::string piece = ToText(event.piece.cell) + " " + ToText(event.piece.at);
  switch (event.kind) {
    case EventKind::Step:
      return "step " + ToText(event.piece.cell) + " " + ToText(Move{event.piece.at, event.to}) +
             (event.other.cell.IsEmpty() ? "" : " onto " + ToText(event.other.cell));
    case EventKind::Reveal:
      return "reveal " + piece;
    case EventKind::Death:
      return "death " + piece;
    case EventKind::Fight:
    case EventKind::Bomb:
    case EventKind::Flag:
      break;
  }
  const char* kind = event.kind == EventKind::Fight ? "fight " : event.kind == EventKind::Bomb ? "bomb " : "flag ";
  return kind + piece + " vs " + ToText(event.other.cell) + " " + ResultName(event.result) +
         (event.drawn ? " drawn" : "");
}

inline std::vector<std::string> Describe(const MoveEvents& events) {
  std::vector<std::string> lines;
  for (const MoveEvent& event : events) lines.push_back(Describe(event));
  return lines;
}

}  // namespace horde::rules::test
