/*
 * Plays one match by alternating between two players over a single shared position. Both armies
 * are placed first and the starting side is drawn. Then each turn builds the mover's view, asks
 * for a decision, applies it to the position and tests for a winner. A player gets only its view,
 * while fight draws are made here on the full position.
 */
#include "rules/computer/LevelMatch.h"

#include <chrono>
#include <ctime>

#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/computer/SeededChance.h"

namespace horde::computer {

namespace {

// Separate streams for the match's own draws and each side's, so that one side's thinking
// never shifts the other's draws.
constexpr std::uint64_t LEFT_STREAM = 0x1EF7;
constexpr std::uint64_t RIGHT_STREAM = 0x7167;

}  // namespace

LevelMatchResult LevelMatch::Play(const ComputerPlayer& left, const ComputerPlayer& right,
                                  const rules::PieceCatalog& catalog, std::uint64_t seed, int moveLimit,
                                  const DecisionWatcher& watch) {
  SeededChance match(seed);
  // Each side's generator serves both its setup and all its later decisions. Unsigned arithmetic
  // wraps harmlessly; seed 2 gives 62 + 7927 = 7989 for the left and 62 + 29031 = 29093 for the
  // right.
  SeededChance leftChance(seed * 31 + LEFT_STREAM), rightChance(seed * 31 + RIGHT_STREAM);
  rules::Position position;
  rules::PlaceArmy(position, left.Setup(leftChance, LEFT_FLAG), catalog, GameSide::LeftSide, true);
  rules::PlaceArmy(position, right.Setup(rightChance, RIGHT_FLAG), catalog, GameSide::RightSide);
  position.Turn(match.Draw(0, 2) == 0 ? GameSide::LeftSide : GameSide::RightSide);

  LevelMatchResult result;
  while (result.moves < moveLimit) {
    const GameSide side = position.Turn();
    const ComputerPlayer& player = side == GameSide::LeftSide ? left : right;
    const ComputerPlayer& opponent = side == GameSide::LeftSide ? right : left;
    // Rebuilt every turn, because the last move may have changed what this side knows.
    const PlayerView view(position, side, opponent.OwnArmyLimits());
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    const Decision decision = player.ChooseMove(view, side == GameSide::LeftSide ? leftChance : rightChance);
    if (watch)
      watch(side, decision, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC);
    // A stall returns before the count goes up, so `moves` holds only moves played.
    if (!decision.found) {
      result.stalled = true;
      return result;
    }
    // Asked before Play changes the position; the match generator advances only when a draw is
    // needed.
    const int draw = rules::NeedsDraw(position, decision.move, rules::DrawRule::OnZombie)
                         ? match.Draw(0, rules::RANK_LIMIT)
                         : rules::NO_DRAW;
    const rules::MoveResult outcome = rules::Play(position, decision.move, draw);
    ++result.moves;
    // A plain step skips the winner test. `side` was read before Play, so it still names the
    // mover.
    if (outcome != rules::MoveResult::Walked)
      if (const auto winner = rules::WinnerAfter(position, side, outcome)) {
        result.winner = winner;
        result.byFlag = outcome == rules::MoveResult::FlagTaken;
        return result;
      }
  }
  // Also reached at once, with zero moves, when the limit is zero or negative.
  result.moveLimit = true;
  return result;
}

}  // namespace horde::computer
