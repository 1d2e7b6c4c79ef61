#include "rules/computer/HardLevel.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <numeric>
#include <vector>

#include "rules/Apply.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/computer/Belief.h"
#include "rules/computer/NormalLevel.h"
#include "rules/computer/SearchPlayout.h"

namespace horde::computer {

namespace {

using Clock = std::chrono::steady_clock;

/// The time cap is looked at once per this many playouts.
constexpr int TIME_CHECK_EVERY = 64;
/// The search weighs only the moves the rules of thumb rank this high.
constexpr int CANDIDATES = 12;
/// How much the rules of thumb's score counts beside the search's mean.
constexpr double THUMB_WEIGHT = 1.0;

// A move onto a flag the viewer sees or knows by elimination.
bool TakesFlag(const PlayerView& view, const Belief& belief, rules::Move move) {
  const int to = move.to.Index();
  const rules::Cell target = view.At(to);
  if (target.IsEmpty() || target.Side() == view.Me()) return false;
  if (!view.IsUnknown(to)) return target.Kind() == rules::PieceKind::Flag;
  return belief.IsCertainFlag(to);
}

}  // namespace

std::uint64_t HardLevel::DrawSeed(Chance& chance) {
  const auto high = static_cast<std::uint64_t>(chance.Range(0, INT_MAX));
  return (high << 31) ^ static_cast<std::uint64_t>(chance.Range(0, INT_MAX));
}

Decision HardLevel::Decide(const PlayerView& view, const PieceValues& values, Chance& chance,
                           const HardSettings& settings) {
  return Search(view, values, DrawSeed(chance), settings);
}

Decision HardLevel::Search(const PlayerView& view, const PieceValues& values, std::uint64_t seed,
                           const HardSettings& settings) {
  Decision decision;
  rules::MoveList moves;
  view.Moves(moves);
  if (moves.Empty()) return decision;
  decision.found = true;
  decision.move = moves[0];
  if (moves.Size() == 1) return decision;
  const Belief belief(view, values);
  for (const rules::Move move : moves)
    if (TakesFlag(view, belief, move)) {
      decision.move = move;
      return decision;
    }

  const Clock::time_point start = Clock::now();
  const auto cap = std::chrono::milliseconds(settings.timeCapMs);
  SeededChance random(seed);
  const SearchPlayout playout(values);
  const GameSide me = view.Me();
  const int count = moves.Size();
  std::vector<double> sum(count, 0);
  std::vector<int> runs(count, 0);
  std::vector<double> thumb;
  NormalLevel::Score(view, values, random, moves, thumb);
  std::vector<int> alive(count);
  std::iota(alive.begin(), alive.end(), 0);
  std::stable_sort(alive.begin(), alive.end(), [&](int a, int b) { return thumb[a] > thumb[b]; });
  if (static_cast<int>(alive.size()) > CANDIDATES) alive.resize(CANDIDATES);

  // Sequential halving: each round shares its part of the budget among the moves still in,
  // every one played on the same sampled positions, and keeps the better half.
  int rounds = 0;
  for (int n = static_cast<int>(alive.size()); n > 1; n = (n + 1) / 2) ++rounds;
  rounds = std::max(rounds, 1);
  const int perRound = std::max(1, settings.playouts / rounds);
  std::vector<rules::Cell> unknown;
  for (int round = 0; round < rounds && !decision.cutByTime; ++round) {
    const int samples = std::max(1, perRound / static_cast<int>(alive.size()));
    for (int s = 0; s < samples && !decision.cutByTime; ++s) {
      belief.Sample(random, unknown);
      const rules::Position world = view.Fill(unknown);
      // Every move meets the same sample and the same playout draws, so the differences
      // between the moves are theirs and not the dice's.
      const SeededChance dice(random.Next());
      for (int m : alive) {
        rules::Position position = world;
        SeededChance random = dice;
        const rules::Move move = moves[m];
        const int draw = rules::NeedsDraw(position, move, rules::DrawRule::OnZombie)
                             ? random.Draw(0, rules::COPYCAT_RANK_LIMIT)
                             : rules::NO_DRAW;
        const rules::MoveResult result = rules::Play(position, move, draw);
        double value;
        const auto winner =
            result == rules::MoveResult::Walked ? std::nullopt : rules::WinnerAfter(position, me, result);
        if (winner)
          value = *winner == me ? SearchPlayout::WIN : -SearchPlayout::WIN;
        else
          value = playout.Run(position, me, settings.depth, random);
        sum[m] += value;
        ++runs[m];
        if (++decision.playouts % TIME_CHECK_EVERY == 0 && settings.timeCapMs > 0 && Clock::now() - start > cap)
          decision.cutByTime = true;
      }
    }
    auto mean = [&](int m) { return runs[m] ? sum[m] / runs[m] + THUMB_WEIGHT * thumb[m] : -1e300; };
    // Ties keep the move generator's order, so the same seed keeps the same moves.
    std::stable_sort(alive.begin(), alive.end(), [&](int a, int b) { return mean(a) > mean(b); });
    if (!decision.cutByTime) alive.resize((alive.size() + 1) / 2);
  }
  decision.move = moves[alive.front()];
  return decision;
}

}  // namespace horde::computer
