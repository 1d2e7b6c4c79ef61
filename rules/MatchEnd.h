#pragma once
// The end of a match as questions about the position: a flag taken, and a side left without
// a zombie that can step, which the match asks after every attack about the sides that lost a
// zombie in it.

#include <optional>

#include "core/GameSide.h"
#include "rules/Combat.h"
#include "rules/Position.h"

namespace horde::rules {

/// How a match ended, in the event log's words: a flag taken, or a side left without a
/// zombie that can step by a loss.
inline constexpr const char* FLAG_END = "flag";
inline constexpr const char* NO_MOVABLE_ZOMBIE_END = "no movable zombie";

/// Whether `side` has a zombie with at least one reachable tile (whoever is to move).
bool CanStep(const Position& position, GameSide side);

/// The winner by the flag: the side whose zombie reached the opponent's flag.
std::optional<GameSide> FlagWinner(const Position& position);

/// The winner right after a move of `mover` that came to `result` on `after`: the taker of
/// the flag; or, for each side that lost a zombie in the move (the attacker's side first),
/// the other side if that side can no longer step. None when the match goes on. The match
/// asks it with every attack and shows the end once the board has shown the move.
std::optional<GameSide> WinnerAfter(const Position& after, GameSide mover, MoveResult result);

/// The side to move has no zombie that can step and no flag has been taken: nothing in the
/// position can change any more (the players can only leave or reset).
bool IsStalled(const Position& position);

}  // namespace horde::rules
