#pragma once
// A random match on the model alone, as the computer plays: a zombie that can step drawn
// uniformly, then one of its reachable tiles. For benchmarks and searching opponents; the
// generator is the caller's, so the same seed plays the same match.

#include <array>
#include <concepts>
#include <optional>

#include "core/GameSide.h"
#include "rules/Apply.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/Neighbours.h"
#include "rules/Position.h"
#include "rules/Reachable.h"

namespace horde::rules {

/// The longest playout: after this many moves it ends as a draw.
inline constexpr int MAX_PLAYOUT_MOVES = 10000;
/// Random tiles a playout tries for a zombie that can step before it walks the board.
inline constexpr int PLAYOUT_DRAWS_BEFORE_SCAN = 32;

struct PlayoutResult {
  /// None for a draw: a true stall or the move limit.
  std::optional<GameSide> winner;
  int moves = 0;
  bool stalled = false;
};

/// A source of draws: `Range(low, high)` gives an integer in [low, high), as the game's
/// generator does.
template <class G>
concept RangeGenerator = requires(G& g, int low, int high) {
  { g.Range(low, high) } -> std::convertible_to<int>;
};

/// Plays random moves on `position` (changed in place) until a side wins, the side to move
/// cannot step, or `maxMoves` moves were played. A copycat attacking a zombie draws its rank
/// from `random` too (the single-player rule).
template <RangeGenerator G>
PlayoutResult RandomPlayout(Position& position, G& random, int maxMoves = MAX_PLAYOUT_MOVES) {
  PlayoutResult result;
  if (auto winner = FlagWinner(position)) {
    result.winner = winner;
    return result;
  }
  std::array<std::int8_t, SQUARES> movable;
  auto canMove = [&](int i, GameSide side) {
    const Cell cell = position.At(i);
    return cell.IsZombie() && cell.Side() == side && detail::HasStep(position, i, side);
  };
  while (result.moves < maxMoves) {
    const GameSide side = position.Turn();
    // Drawing tiles until one holds a zombie that can step picks each such zombie with the
    // same chance, and costs a few draws where a walk over the board costs 108 looks; the
    // walk comes only when the draws keep missing (few zombies left, or none).
    int index = -1;
    for (int tries = 0; tries < PLAYOUT_DRAWS_BEFORE_SCAN; ++tries) {
      const int i = random.Range(0, SQUARES);
      if (canMove(i, side)) {
        index = i;
        break;
      }
    }
    if (index < 0) {
      int count = 0;
      for (int i = 0; i < SQUARES; ++i)
        if (canMove(i, side)) movable[count++] = static_cast<std::int8_t>(i);
      if (count == 0) {
        result.stalled = true;
        return result;
      }
      index = movable[random.Range(0, count)];
    }
    const Square from = Square::OfIndex(index);
    const Reach reach = Reachable(position, from);
    const Move move{from, reach[random.Range(0, reach.Size())]};
    const int draw = NeedsDraw(position, move, DrawRule::OnZombie) ? random.Range(0, RANK_LIMIT) : NO_DRAW;
    const MoveResult outcome = Play(position, move, draw);
    ++result.moves;
    if (outcome != MoveResult::Walked) {
      if (auto winner = WinnerAfter(position, side, outcome)) {
        result.winner = winner;
        return result;
      }
    }
  }
  return result;
}

}  // namespace horde::rules
