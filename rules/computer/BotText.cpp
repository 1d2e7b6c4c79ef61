/*
 * Writes a player's view as two lines of text and rebuilds a position from them. The writers and
 * the reader share one set of tokens, so a change to a letter or mark on one side must be made on
 * the other. Reading goes in order through the header, the cells and the losses, and the first bad
 * word ends it with a message and no position.
 */
#include "rules/computer/BotText.h"

#include <sstream>
#include <vector>

namespace horde::computer::bot {

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

char SideLetter(GameSide side) { return side == GameSide::LeftSide ? 'L' : 'R'; }

}  // namespace

const char* SideWord(GameSide side) { return side == GameSide::LeftSide ? "left" : "right"; }

std::optional<GameSide> ParseSideWord(std::string_view word) {
  if (word == "left") return GameSide::LeftSide;
  if (word == "right") return GameSide::RightSide;
  return std::nullopt;
}

std::string ViewLine(const PlayerView& view) {
  std::string line = std::string("view ") + SideWord(view.Turn());
  for (int i = 0; i < rules::SQUARES; ++i) {
    line += ' ';
    const rules::Cell cell = view.At(i);
    // Unknown pieces are written from their side and moved mark alone; ToText is kept for cells
    // the viewer may know in full.
    if (view.IsUnknown(i)) {
      line += SideLetter(cell.Side());
      line += '?';
      if (cell.HasMoved()) line += '^';
    } else {
      line += rules::ToText(cell);
    }
  }
  return line;
}

std::string LostLine(const PlayerView& view) {
  std::string line = "lost";
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide}) {
    const std::string letter(1, SideLetter(side));
    // One word per lost piece, not a count: two lost rank 3 zombies of the left side give "L3 L3",
    // which ReadView counts one by one.
    for (int rank = 0; rank < rules::RANK_LIMIT; ++rank)
      for (int n = view.Lost(side, rules::PieceKind::Zombie, rank); n > 0; --n) line += " " + letter + std::to_string(rank);
    for (int n = view.Lost(side, rules::PieceKind::Bomb); n > 0; --n) line += " " + letter + "B";
    for (int n = view.Lost(side, rules::PieceKind::Flag); n > 0; --n) line += " " + letter + "F";
  }
  return line;
}

std::optional<rules::Position> ReadView(std::string_view viewLine, std::string_view lostLine, std::string& error) {
  const std::vector<std::string> view = Words(viewLine);
  // Exactly 110 words are needed, the two of the header and 108 cells; the indexing of view below
  // relies on this check.
  if (view.size() != 2 + rules::SQUARES || view[0] != "view") {
    error = "a view line is \"view\", the side to move and 108 cells";
    return std::nullopt;
  }
  const auto turn = ParseSideWord(view[1]);
  if (!turn) {
    error = "the side to move is \"left\" or \"right\", not \"" + view[1] + "\"";
    return std::nullopt;
  }
  rules::Position position;
  position.Turn(*turn);
  for (int i = 0; i < rules::SQUARES; ++i) {
    const std::string& token = view[2 + i];
    std::optional<rules::Cell> cell;
    // Matches "L?", "R?", "L?^" and "R?^" only; any other word is left to ParseCell.
    if (token.size() >= 2 && token[1] == '?' && (token[0] == 'L' || token[0] == 'R') &&
        (token.size() == 2 || (token.size() == 3 && token[2] == '^'))) {
      // Any concealed zombie stands in for it: the view keeps only its side and its moves.
      rules::Cell unseen = rules::Cell::Zombie(0, token[0] == 'L' ? GameSide::LeftSide : GameSide::RightSide);
      cell = token.size() == 3 ? unseen.Moved() : unseen;
    } else {
      cell = rules::ParseCell(token);
    }
    if (!cell) {
      error = "cell " + std::to_string(i) + " \"" + token + "\" is no cell";
      return std::nullopt;
    }
    if (!cell->IsEmpty()) position.Put(i, *cell);
  }
  const std::vector<std::string> lost = Words(lostLine);
  if (lost.empty() || lost[0] != "lost") {
    error = "a lost line starts with \"lost\"";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < lost.size(); ++i) {
    const auto cell = rules::ParseCell(lost[i]);
    // An empty cell is valid on the board but cannot be lost, so it is refused here.
    if (!cell || cell->IsEmpty()) {
      error = "lost piece \"" + lost[i] + "\" is no piece";
      return std::nullopt;
    }
    position.CountLoss(*cell);
  }
  return position;
}

}  // namespace horde::computer::bot
