/*
 * Keeps the board together with per-side tallies of pieces, and turns a position into text and
 * back. Board changes go through Put, which corrects counts_ in the same step, while lost_ grows
 * only through CountLoss, so clearing a cell records no loss by itself. ToText writes turn,
 * captor, losses and rows in the order ParsePosition reads them, and both lean on the single-cell
 * ToText and ParseCell. Mirrored builds its copy through the same public calls, so its tallies
 * follow from them.
 */
#include "rules/Position.h"

#include <vector>

#include "rules/SideText.h"
#include "rules/TextNumbers.h"

namespace horde::rules {

namespace {

// Splits at spaces, tabs and carriage returns, so lines ending in CR LF read the same. The words
// are views into the caller's text and hold only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

// Index into a side's row of counts_ or lost_: a zombie's slot is its rank, and bomb and flag
// ignore rank. Empty gives -1, which is no index, so callers test for it first.
int Position::SlotOf(Cell cell) {
  switch (cell.Kind()) {
    case PieceKind::Zombie:
      return cell.Rank();
    case PieceKind::Bomb:
      return BOMB_SLOT;
    case PieceKind::Flag:
      return FLAG_SLOT;
    case PieceKind::Empty:
      break;
  }
  return -1;
}

void Position::Put(int index, Cell cell) {
  const Cell old = cells_[index];
  // The old piece leaves the tally before the new one enters; putting L7 over L7 takes one off
  // slot 7 and adds it back.
  if (!old.IsEmpty()) --counts_[Slot(old.Side())][SlotOf(old)];
  if (!cell.IsEmpty()) ++counts_[Slot(cell.Side())][SlotOf(cell)];
  cells_[index] = cell;
}

std::optional<GameSide> Position::FlagTakenBy() const {
  if (captor_ == 0) return std::nullopt;
  // captor_ is the side plus one: 1 gives LeftSide (0), 2 gives RightSide (1).
  return static_cast<GameSide>(captor_ - 1);
}

int Position::Zombies(GameSide side) const {
  int total = 0;
  for (int rank = 0; rank < RANK_LIMIT; ++rank) total += counts_[Slot(side)][rank];
  return total;
}

int Position::Lost(GameSide side, PieceKind kind, int rank) const {
  if (kind == PieceKind::Empty) return 0;
  return lost_[Slot(side)][SlotOf(Cell::Piece(kind, rank, side))];
}

void Position::CountLoss(Cell cell) {
  if (!cell.IsEmpty()) ++lost_[Slot(cell.Side())][SlotOf(cell)];
}

std::optional<Cell> ParseCell(std::string_view token) {
  if (token == ".") return Cell();
  if (token.size() < 2 || (token[0] != 'L' && token[0] != 'R')) return std::nullopt;
  const GameSide side = token[0] == 'L' ? GameSide::LeftSide : GameSide::RightSide;
  token.remove_prefix(1);
  bool moved = false, revealed = false;
  // Marks come off from the back, the reverse of how ToText adds them: "R11*^" loses ^, then *,
  // and leaves "11".
  if (!token.empty() && token.back() == '^') {
    moved = true;
    token.remove_suffix(1);
  }
  if (!token.empty() && token.back() == '*') {
    revealed = true;
    token.remove_suffix(1);
  }
  Cell cell;
  // The rank must stay below RANK_LIMIT because it becomes an index into counts_; the next slot up
  // already belongs to bombs.
  int rank = 0;
  if (token == "B")
    cell = Cell::Bomb(side);
  else if (token == "F")
    cell = Cell::Flag(side);
  else if (detail::ReadSmallNumber(token, rank) && rank < RANK_LIMIT)
    cell = Cell::Zombie(rank, side);
  else
    return std::nullopt;
  if (revealed) cell = cell.Revealed();
  if (moved) cell = cell.Moved();
  return cell;
}

std::string ToText(Cell cell) {
  if (cell.IsEmpty()) return ".";
  std::string text(1, cell.Side() == GameSide::LeftSide ? 'L' : 'R');
  switch (cell.Kind()) {
    case PieceKind::Bomb:
      text += 'B';
      break;
    case PieceKind::Flag:
      text += 'F';
      break;
    default:
      text += std::to_string(cell.Rank());
  }
  if (cell.IsRevealed()) text += '*';
  if (cell.HasMoved()) text += '^';
  return text;
}

Position Mirrored(const Position& position) {
  Position mirrored;
  mirrored.Turn(position.Turn());
  if (auto taker = position.FlagTakenBy()) mirrored.FlagTakenBy(Opposite(*taker));
  for (int i = 0; i < SQUARES; ++i) {
    const Cell cell = position.At(i);
    if (cell.IsEmpty()) continue;
    const Square square = Square::OfIndex(i);
    Cell other = Cell::Piece(cell.Kind(), cell.Rank(), Opposite(cell.Side()));
    if (cell.IsRevealed()) other = other.Revealed();
    if (cell.HasMoved()) other = other.Moved();
    // With 12 columns, column 0 lands on 11 and column 3 on 8.
    mirrored.Put(Square(square.row, COLUMNS - 1 - square.column), other);
  }
  // Repeats each loss as a CountLoss for the other side. Bomb and flag run for one rank only,
  // since Lost ignores rank for them and would report the same pieces again.
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide})
    for (PieceKind kind : {PieceKind::Zombie, PieceKind::Bomb, PieceKind::Flag})
      for (int rank = 0; rank < (kind == PieceKind::Zombie ? RANK_LIMIT : 1); ++rank)
        for (int lost = position.Lost(side, kind, rank); lost > 0; --lost)
          mirrored.CountLoss(Cell::Piece(kind, rank, Opposite(side)));
  return mirrored;
}

std::string ToText(const Position& position) {
  // Cells padded to the widest form ("R11*^"), so that the board reads as a grid.
  constexpr std::size_t WIDTH = 5;
  // Built by appending only: a "literal" + string temporary inserts at the front, which GCC's
  // optimizer misreads as an overlapping copy (-Wrestrict) at -O3.
  std::string text(SideText(position.Turn()));
  text += " to move\n";
  if (auto taker = position.FlagTakenBy()) {
    text += "flag taken by ";
    text += SideText(*taker);
    text += '\n';
  }
  // Collected first so that the line appears only when something was lost. Pieces come out by
  // side, rank, bomb, flag, not in the order they fell, so equal tallies give equal text.
  std::string lost;
  for (GameSide side : {GameSide::LeftSide, GameSide::RightSide}) {
    auto add = [&](Cell cell, int count) {
      for (int i = 0; i < count; ++i) {
        lost += ' ';
        lost += ToText(cell);
      }
    };
    for (int rank = 0; rank < RANK_LIMIT; ++rank)
      add(Cell::Zombie(rank, side), position.Lost(side, PieceKind::Zombie, rank));
    add(Cell::Bomb(side), position.Lost(side, PieceKind::Bomb));
    add(Cell::Flag(side), position.Lost(side, PieceKind::Flag));
  }
  if (!lost.empty()) {
    text += "lost";
    text += lost;
    text += '\n';
  }
  for (int row = 0; row < ROWS; ++row) {
    std::string line;
    for (int column = 0; column < COLUMNS; ++column) {
      std::string cell = ToText(position.At(Square(row, column)));
      if (column + 1 < COLUMNS) cell.resize(WIDTH, ' ');
      line += cell;
      if (column + 1 < COLUMNS) line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

std::optional<Position> ParsePosition(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Position> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::vector<std::string_view> lines;
  // The bound includes text.size(), where substr still gives an empty line; a closing newline thus
  // ends in a blank line, which is dropped.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!Words(line).empty()) lines.push_back(line);
    at = end + 1;
  }
  Position position;
  std::size_t next = 0;
  // Empty text has no lines[0], so it gets an empty head and fails the turn test below.
  const auto head = lines.empty() ? std::vector<std::string_view>{} : Words(lines[0]);
  const auto turn = head.size() == 3 && head[1] == "to" && head[2] == "move" ? ParseSideText(head[0]) : std::nullopt;
  if (!turn) return fail("line 1: expected \"LeftSide to move\" or \"RightSide to move\"");
  position.Turn(*turn);
  ++next;
  // Blank lines were dropped, so each kept line has a word [0].
  if (next < lines.size() && Words(lines[next])[0] == "flag") {
    const auto words = Words(lines[next]);
    const auto taker =
        words.size() == 4 && words[1] == "taken" && words[2] == "by" ? ParseSideText(words[3]) : std::nullopt;
    if (!taker) return fail("line 2: expected \"flag taken by LeftSide\" or \"flag taken by RightSide\"");
    position.FlagTakenBy(*taker);
    ++next;
  }
  if (next < lines.size() && Words(lines[next])[0] == "lost") {
    const auto words = Words(lines[next]);
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto cell = ParseCell(words[i]);
      // ToText writes lost pieces without marks, so a marked token is refused.
      if (!cell || cell->IsEmpty() || cell->IsRevealed() || cell->HasMoved())
        return fail("line " + std::to_string(next + 1) + ": \"" + std::string(words[i]) + "\" is not a lost piece");
      position.CountLoss(*cell);
    }
    ++next;
  }
  // next moves on only past a line that exists, so the unsigned difference cannot wrap.
  if (lines.size() - next != static_cast<std::size_t>(ROWS))
    return fail("expected " + std::to_string(ROWS) + " rows of the board, found " +
                std::to_string(lines.size() - next));
  for (int row = 0; row < ROWS; ++row, ++next) {
    const auto cells = Words(lines[next]);
    if (cells.size() != static_cast<std::size_t>(COLUMNS))
      return fail("row " + std::to_string(row) + ": expected " + std::to_string(COLUMNS) + " cells, found " +
                  std::to_string(cells.size()));
    for (int column = 0; column < COLUMNS; ++column) {
      auto cell = ParseCell(cells[column]);
      if (!cell)
        return fail("row " + std::to_string(row) + ", column " + std::to_string(column) + ": \"" +
                    std::string(cells[column]) + "\" is not a cell");
      position.Put(Square(row, column), *cell);
    }
  }
  return position;
}

}  // namespace horde::rules
