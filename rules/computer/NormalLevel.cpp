#include "rules/computer/NormalLevel.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/GameConstants.h"
#include "rules/Neighbours.h"
#include "rules/Square.h"
#include "rules/computer/Belief.h"
#include "rules/computer/FightValue.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

namespace {

using rules::Cell;
using rules::PieceKind;

/// Sampled armies behind the odds of each concealed piece.
constexpr int ODDS_SAMPLES = 48;
/// How much of a piece's worth is at stake beside an opponent that beats it: fully when the
/// opponent knows it, less while it is concealed (the opponent cannot be sure).
constexpr double EXPOSED_REVEALED = 1.0;
constexpr double EXPOSED_CONCEALED = 0.6;
/// A concealed opponent might attack or not; what it is comes from the odds.
constexpr double UNKNOWN_ATTACKER = 0.5;
/// Pieces worth this little are the scouts: finding out what a concealed piece is pays.
constexpr double SCOUT_WORTH = 3;
constexpr double PROBE_BONUS = 1.5;
constexpr double SAPPER_AT_UNMOVED = 2;
/// The flag's defenders stand within this many steps of it.
constexpr int GUARD_RADIUS = 2;
constexpr double LAST_GUARD_LEAVES = 4;
constexpr double GUARD_RETURNS = 1;
/// A gain on a piece that came this close to the own flag counts this much more.
constexpr int FLAG_DANGER_RADIUS = 3;
constexpr double NEAR_FLAG_GAIN = 2;
/// Per step of the expected distance to the opponent's flag.
constexpr double ADVANCE = 1.0;
constexpr double SAPPER_ADVANCE = 0.5;
constexpr double EQUAL = 1e-9;

using rules::Distance;

class Scorer {
 public:
  Scorer(const PlayerView& view, const PieceValues& values, SeededChance& random)
      : view_(view), values_(values), belief_(view, values), odds_(belief_.Odds(random, ODDS_SAMPLES)) {
    for (int i = 0; i < rules::SQUARES; ++i) {
      const Cell cell = view.At(i);
      if (!cell.IsEmpty() && cell.Side() == view.Me() && cell.Kind() == PieceKind::Flag) myFlag_ = i;
    }
    if (myFlag_ >= 0)
      for (int i = 0; i < rules::SQUARES; ++i)
        if (IsMine(i) && view.At(i).IsZombie() && Distance(i, myFlag_) <= GUARD_RADIUS) ++guards_;
  }

  double Score(rules::Move move) const {
    const int from = move.from.Index(), to = move.to.Index();
    const Cell mover = view_.At(from);
    const Cell target = view_.At(to);
    if (!target.IsEmpty()) return Attack(mover, from, to);
    double score = Exposure(mover, from, from) - Exposure(mover, to, from);
    score += ADVANCE * (FlagDistance(from) - FlagDistance(to));
    if (mover.Rank() == GameConstants::RANK_OF_SAPPER)
      score += SAPPER_ADVANCE * (UnmovedDistance(from) - UnmovedDistance(to));
    if (myFlag_ >= 0) {
      const bool leaves = Distance(from, myFlag_) <= GUARD_RADIUS && Distance(to, myFlag_) > GUARD_RADIUS;
      if (leaves && guards_ <= 1) score -= LAST_GUARD_LEAVES;
      if (guards_ == 0 && Distance(to, myFlag_) < Distance(from, myFlag_)) score += GUARD_RETURNS;
    }
    return score;
  }

 private:
  bool IsMine(int i) const { return !view_.At(i).IsEmpty() && view_.At(i).Side() == view_.Me(); }

  double Attack(Cell mover, int from, int to) const {
    const Cell target = view_.At(to);
    double gain = 0, win = 0;
    if (!view_.IsUnknown(to)) {
      gain = FightValue::Gain(mover, target, values_);
      win = FightValue::WinChance(mover, target);
    } else if (belief_.IsCertainFlag(to)) {
      return PieceValues::FLAG_WORTH;
    } else {
      const PieceOdds& odds = odds_[to];
      const GameSide opponent = view_.Opponent();
      gain = odds.flag * PieceValues::FLAG_WORTH;
      win = odds.flag;
      if (odds.bomb > 0) {
        gain += odds.bomb * FightValue::Gain(mover, Cell::Bomb(opponent), values_);
        win += odds.bomb * FightValue::WinChance(mover, Cell::Bomb(opponent));
      }
      for (int rank = 0; rank < rules::RANK_LIMIT; ++rank) {
        if (odds.rank[rank] <= 0) continue;
        const Cell zombie = Cell::Zombie(rank, opponent);
        gain += odds.rank[rank] * FightValue::Gain(mover, zombie, values_);
        win += odds.rank[rank] * FightValue::WinChance(mover, zombie);
      }
      if (values_.Worth(mover) <= SCOUT_WORTH) gain += PROBE_BONUS;
      if (mover.Rank() == GameConstants::RANK_OF_SAPPER && !target.HasMoved()) gain += SAPPER_AT_UNMOVED;
    }
    if (myFlag_ >= 0 && gain > 0 && Distance(to, myFlag_) <= FLAG_DANGER_RADIUS) gain *= 1 + NEAR_FLAG_GAIN;
    // Leaving its tile takes the mover out of danger there; a winner stands revealed on the
    // target's tile.
    return gain + Exposure(mover, from, from) - win * Exposure(mover.Revealed(), to, from);
  }

  // What `piece` standing on `at` risks from the opponent pieces beside it (`from` is the
  // tile it leaves, empty by then).
  double Exposure(Cell piece, int at, int from) const {
    const rules::detail::NeighbourRow& next = rules::detail::NEIGHBOURS[at];
    double risk = 0;
    for (int k = 0; k < next.count; ++k) {
      const int n = next.index[k];
      if (n == from) continue;
      const Cell other = view_.At(n);
      if (other.IsEmpty() || other.Side() == view_.Me()) continue;
      risk = std::max(risk, BeatenChance(piece, n));
    }
    const double known = piece.IsRevealed() ? EXPOSED_REVEALED : EXPOSED_CONCEALED;
    return risk * known * values_.Worth(piece);
  }

  // The chance that the opponent piece on `at` wins an attack on `piece`.
  double BeatenChance(Cell piece, int at) const {
    const Cell other = view_.At(at);
    if (!view_.IsUnknown(at)) return other.IsZombie() ? FightValue::WinChance(other, piece) : 0;
    const PieceOdds& odds = odds_[at];
    double chance = 0;
    for (int rank = 0; rank < rules::RANK_LIMIT; ++rank)
      if (odds.rank[rank] > 0)
        chance += odds.rank[rank] * FightValue::WinChance(Cell::Zombie(rank, view_.Opponent()), piece);
    return chance * UNKNOWN_ATTACKER;
  }

  // The expected number of steps from `at` to the opponent's flag, by the odds.
  double FlagDistance(int at) const {
    double sum = 0;
    for (int i : belief_.Unknown()) sum += odds_[i].flag * Distance(at, i);
    return sum;
  }

  int UnmovedDistance(int at) const {
    int best = 2 * (rules::ROWS + rules::COLUMNS);
    for (int i : belief_.Unknown())
      if (!view_.At(i).HasMoved()) best = std::min(best, Distance(at, i));
    return best;
  }

  const PlayerView& view_;
  const PieceValues& values_;
  Belief belief_;
  std::vector<PieceOdds> odds_;
  int myFlag_ = -1;
  int guards_ = 0;
};

}  // namespace

void NormalLevel::Score(const PlayerView& view, const PieceValues& values, SeededChance& random,
                        const rules::MoveList& moves, std::vector<double>& scores) {
  const Scorer scorer(view, values, random);
  scores.resize(moves.Size());
  for (int i = 0; i < moves.Size(); ++i) scores[i] = scorer.Score(moves[i]);
}

Decision NormalLevel::ChooseMove(const PlayerView& view, const PieceValues& values, Chance& chance) {
  rules::MoveList moves;
  view.Moves(moves);
  Decision decision;
  if (moves.Empty()) return decision;
  SeededChance random(static_cast<std::uint64_t>(chance.Range(0, INT_MAX)));
  std::vector<double> scores;
  Score(view, values, random, moves, scores);
  const double best = *std::max_element(scores.begin(), scores.end());
  std::vector<int> equal;
  for (int i = 0; i < moves.Size(); ++i)
    if (scores[i] >= best - EQUAL) equal.push_back(i);
  decision.move = moves[equal[chance.Range(0, static_cast<int>(equal.size()))]];
  decision.found = true;
  return decision;
}

}  // namespace horde::computer
