#pragma once
// The lines of the bot protocol (docs/bot.md) that carry a position: what a bot sees of the
// board and what both sides have lost, written from a PlayerView and read back by a bot into
// a position whose view is the same. Built from the view alone, a line cannot hold a rank
// the bot has not seen.

#include <optional>
#include <string>
#include <string_view>

#include "core/GameSide.h"
#include "rules/Position.h"
#include "rules/computer/PlayerView.h"

namespace horde::computer::bot {

/// The version of the protocol this game speaks.
constexpr int PROTOCOL_VERSION = 1;

/// "left" or "right".
const char* SideWord(GameSide side);
std::optional<GameSide> ParseSideWord(std::string_view word);

/// "view TURN CELL ... CELL": the side to move, then the 108 cells row by row, row 0 first. A
/// cell is the position's text form ("." empty, "L7", "RB*", "R11*^") for the bot's own pieces
/// and the opponent's revealed ones; an opponent piece the bot has not seen is "R?" or "L?",
/// with "^" once it has moved.
std::string ViewLine(const PlayerView& view);
/// "lost CELL ...": every piece lost in play so far, the left side's first, each as its side
/// and rank, B or F ("L7 LB R3"); just "lost" when none. Every one was revealed in its fight.
std::string LostLine(const PlayerView& view);

/// A position that agrees with a view line and a lost line: what PlayerView makes of it for
/// the bot's side is the view the lines were written from. None, with `error`, for a line
/// that is not one.
std::optional<rules::Position> ReadView(std::string_view viewLine, std::string_view lostLine, std::string& error);

}  // namespace horde::computer::bot
