#include "rules/computer/SearchPlayout.h"

#include <algorithm>
#include <array>

#include "core/GameConstants.h"
#include "rules/Apply.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/Neighbours.h"
#include "rules/Square.h"

namespace horde::computer {

namespace {

using rules::Cell;
using rules::MoveResult;
using rules::PieceKind;

/// One move in this many is drawn at random, whatever the scores say.
constexpr int RANDOM_MOVE_ONE_IN = 4;
/// Scores of the quick moves, in tenths.
constexpr int SCORE_WIN_KNOWN = 40;
constexpr int SCORE_LOSE_KNOWN = -40;
constexpr int SCORE_PROBE = 5;
constexpr int SCORE_RISKY_PROBE = -5;
constexpr int SCORE_SAPPER_ON_UNMOVED = 10;
constexpr int SCORE_FORWARD = 2;
/// An attack on a concealed piece that never moved, on the opponent's back columns, where
/// flags stand: both sides hunt the flag in the playouts as players do.
constexpr int SCORE_FLAG_HUNT = 15;
constexpr int FLAG_HUNT_COLUMNS = 2;
/// Pieces worth up to this probe concealed pieces; those worth this much or more keep off
/// the unmoved ones (they may be bombs).
constexpr double PROBE_WORTH = 3;
constexpr double PRECIOUS_WORTH = 9;
/// Per step that a side's nearest zombie is closer to the opponent's flag than the other's.
constexpr double CLOSER_TO_FLAG = 1.5;
constexpr int FAR = 2 * (rules::ROWS + rules::COLUMNS);

using rules::Distance;

int QuickScore(const rules::Position& position, Cell mover, int from, int to, const PieceValues& values) {
  const Cell target = position.At(to);
  if (target.IsEmpty()) {
    const int forward = mover.Side() == GameSide::LeftSide ? 1 : -1;
    return rules::Square::OfIndex(to).column - rules::Square::OfIndex(from).column == forward ? SCORE_FORWARD : 0;
  }
  if (target.IsRevealed()) {
    if (target.Kind() == PieceKind::Bomb)
      return mover.Rank() == GameConstants::RANK_OF_SAPPER ? SCORE_WIN_KNOWN : SCORE_LOSE_KNOWN;
    // A copycat's draw is left to the playout itself; known ranks decide here.
    const MoveResult result = rules::CompareRanks(mover.Rank(), target.Rank(), false);
    if (target.Rank() == GameConstants::RANK_OF_EXPLODER) return SCORE_LOSE_KNOWN / 4;
    if (result == MoveResult::AttackerWins) return SCORE_WIN_KNOWN;
    if (result == MoveResult::DefenderWins) return SCORE_LOSE_KNOWN;
    return values.Worth(target) >= values.Worth(mover) ? SCORE_PROBE : SCORE_LOSE_KNOWN / 2;
  }
  if (!target.HasMoved()) {
    const int column = rules::Square::OfIndex(to).column;
    const int fromBack = target.Side() == GameSide::LeftSide ? column : rules::COLUMNS - 1 - column;
    if (fromBack < FLAG_HUNT_COLUMNS) return SCORE_FLAG_HUNT;
  }
  if (mover.Rank() == GameConstants::RANK_OF_SAPPER && !target.HasMoved()) return SCORE_SAPPER_ON_UNMOVED;
  const double worth = values.Worth(mover);
  if (worth <= PROBE_WORTH) return SCORE_PROBE;
  if (worth >= PRECIOUS_WORTH && !target.HasMoved()) return SCORE_RISKY_PROBE;
  return 0;
}

}  // namespace

double SearchPlayout::Run(rules::Position& position, GameSide me, int depth, SeededChance& random) const {
  struct Candidate {
    rules::Move move;
    int score;
  };
  std::array<Candidate, rules::MoveList::CAPACITY> moves;
  for (int ply = 0; ply < depth; ++ply) {
    if (const auto winner = rules::FlagWinner(position)) return *winner == me ? WIN : -WIN;
    const GameSide side = position.Turn();
    int count = 0, best = -1000, bestCount = 0;
    for (int i = 0; i < rules::SQUARES; ++i) {
      const Cell cell = position.At(i);
      if (!cell.IsZombie() || cell.Side() != side) continue;
      const rules::detail::NeighbourRow& next = rules::detail::NEIGHBOURS[i];
      for (int k = 0; k < next.count; ++k) {
        const int to = next.index[k];
        if (!rules::detail::OpenFor(position.At(to), side)) continue;
        const int score = QuickScore(position, cell, i, to, values_);
        moves[count++] = {{rules::Square::OfIndex(i), rules::Square::OfIndex(to)}, score};
        if (score > best)
          best = score, bestCount = 1;
        else if (score == best)
          ++bestCount;
      }
    }
    if (count == 0) break;  // the side to move is boxed in: nothing changes any more
    rules::Move move;
    if (random.Draw(0, RANDOM_MOVE_ONE_IN) == 0) {
      move = moves[random.Draw(0, count)].move;
    } else {
      int pick = random.Draw(0, bestCount);
      for (int c = 0; c < count; ++c)
        if (moves[c].score == best && pick-- == 0) {
          move = moves[c].move;
          break;
        }
    }
    const int draw = rules::NeedsDraw(position, move, rules::DrawRule::OnZombie) ? random.Draw(0, rules::RANK_LIMIT)
                                                                                 : rules::NO_DRAW;
    const MoveResult result = rules::Play(position, move, draw);
    if (result != MoveResult::Walked)
      if (const auto winner = rules::WinnerAfter(position, side, result)) return *winner == me ? WIN : -WIN;
  }
  return Judge(position, me);
}

double SearchPlayout::Judge(const rules::Position& position, GameSide me) const {
  if (const auto winner = rules::FlagWinner(position)) return *winner == me ? WIN : -WIN;
  double material = 0;
  int flags[2] = {-1, -1};
  for (int i = 0; i < rules::SQUARES; ++i) {
    const Cell cell = position.At(i);
    if (cell.IsEmpty()) continue;
    if (cell.Kind() == PieceKind::Flag) {
      flags[static_cast<int>(cell.Side())] = i;
      continue;
    }
    material += cell.Side() == me ? values_.Worth(cell) : -values_.Worth(cell);
  }
  // How near each side's closest zombie stands to the other's flag.
  int near[2] = {FAR, FAR};
  for (int i = 0; i < rules::SQUARES; ++i) {
    const Cell cell = position.At(i);
    if (!cell.IsZombie()) continue;
    const int side = static_cast<int>(cell.Side());
    const int target = flags[1 - side];
    if (target >= 0) near[side] = std::min(near[side], Distance(i, target));
  }
  const int mine = static_cast<int>(me);
  return material + CLOSER_TO_FLAG * (near[1 - mine] - near[mine]);
}

}  // namespace horde::computer
