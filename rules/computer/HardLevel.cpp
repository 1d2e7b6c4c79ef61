#include "rules/computer/HardLevel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <numeric>
#include <optional>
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

// The seed of one sample of a search: a mix of the search's seed, the round and the sample,
// so that no two samples share a sequence of draws.
std::uint64_t SampleSeed(std::uint64_t seed, int round, int sample) {
  SeededChance mix(seed ^ (static_cast<std::uint64_t>(round) << 40) ^ static_cast<std::uint64_t>(sample));
  return mix.Next();
}

}  // namespace

std::uint64_t HardLevel::DrawSeed(Chance& chance) {
  const auto high = static_cast<std::uint64_t>(chance.Range(0, INT_MAX));
  return (high << 31) ^ static_cast<std::uint64_t>(chance.Range(0, INT_MAX));
}

Decision HardLevel::ChooseMove(const PlayerView& view, const PieceValues& values, Chance& chance,
                               const HardSettings& settings) {
  return Search(view, values, DrawSeed(chance), settings);
}

Decision HardLevel::Search(const PlayerView& view, const PieceValues& values, std::uint64_t seed,
                           const HardSettings& settings, PlayoutPool* pool) {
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

  std::optional<PlayoutPool> ownPool;
  if (!pool && settings.threads > 1) pool = &ownPool.emplace(settings.threads);
  std::atomic<bool> cut{false};

  // Sequential halving: each round shares its part of the budget among the moves still in,
  // every one played on the same sampled positions, and keeps the better half.
  int rounds = 0;
  for (int n = static_cast<int>(alive.size()); n > 1; n = (n + 1) / 2) ++rounds;
  rounds = std::max(rounds, 1);
  const int perRound = std::max(1, settings.playouts / rounds);
  std::vector<double> worth;
  std::vector<char> done;
  for (int round = 0; round < rounds && !decision.cutByTime; ++round) {
    const int width = static_cast<int>(alive.size());
    const int samples = std::max(1, perRound / width);
    worth.assign(static_cast<std::size_t>(samples) * width, 0);
    done.assign(samples, 0);
    // One sample: a position drawn from the belief and every move still in played on it.
    // Its draws come from its own seed and its values go to its own slots, so the thread that
    // runs it and the order the samples finish in change nothing.
    auto sample = [&](int s) {
      if (cut.load(std::memory_order_relaxed)) return;
      if (settings.timeCapMs > 0 && Clock::now() - start > cap) {
        cut.store(true, std::memory_order_relaxed);
        return;
      }
      SeededChance own(SampleSeed(seed, round, s));
      std::vector<rules::Cell> unknown;
      belief.Sample(own, unknown);
      const rules::Position world = view.Fill(unknown);
      // Every move meets the same sample and the same playout draws, so the differences
      // between the moves are theirs and not the dice's.
      const SeededChance dice(own.Next());
      for (int k = 0; k < width; ++k) {
        rules::Position position = world;
        SeededChance random = dice;
        const rules::Move move = moves[alive[k]];
        const int draw = rules::NeedsDraw(position, move, rules::DrawRule::OnZombie) ? random.Draw(0, rules::RANK_LIMIT)
                                                                                     : rules::NO_DRAW;
        const rules::MoveResult result = rules::Play(position, move, draw);
        const auto winner =
            result == rules::MoveResult::Walked ? std::nullopt : rules::WinnerAfter(position, me, result);
        worth[static_cast<std::size_t>(s) * width + k] =
            winner ? (*winner == me ? SearchPlayout::WIN : -SearchPlayout::WIN)
                   : playout.Run(position, me, settings.depth, random);
      }
      done[s] = 1;
    };
    if (pool)
      pool->Run(samples, sample);
    else
      for (int s = 0; s < samples; ++s) sample(s);
    // Added up in sample order: the same sums, to the last bit, at any thread count.
    for (int s = 0; s < samples; ++s) {
      if (!done[s]) continue;
      for (int k = 0; k < width; ++k) {
        sum[alive[k]] += worth[static_cast<std::size_t>(s) * width + k];
        ++runs[alive[k]];
      }
      decision.playouts += width;
    }
    decision.cutByTime = cut.load();
    auto mean = [&](int m) { return runs[m] ? sum[m] / runs[m] + THUMB_WEIGHT * thumb[m] : -1e300; };
    // Ties keep the move generator's order, so the same seed keeps the same moves.
    std::stable_sort(alive.begin(), alive.end(), [&](int a, int b) { return mean(a) > mean(b); });
    if (!decision.cutByTime) alive.resize((alive.size() + 1) / 2);
  }
  decision.move = moves[alive.front()];
  return decision;
}

}  // namespace horde::computer
