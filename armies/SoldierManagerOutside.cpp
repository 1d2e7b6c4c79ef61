// A computer opponent outside the game (a bot program of horde-sim): it is asked for its move
// only once the board has come to rest, so that what it is told of the last move is whole,
// fights and all.

#include "armies/OutsideComputer.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/MatchState.h"
#include "platform/Runtime.h"

namespace horde {

namespace {

bool AtRest(const TileManager& board) {
  for (int row = 0; row < rules::ROWS; ++row)
    for (int column = 0; column < rules::COLUMNS; ++column)
      if (const Tile* tile = board.TileAt(row, column); tile && board.Match().IsUnsettled(*tile)) return false;
  return true;
}

// The longest the computer waits for the board to come to rest; longer means something else
// is wrong, and it does not step.
constexpr double MAX_REST_WAIT_SECONDS = 10;

}  // namespace

Sequence SoldierManager::MakeOutsideMove() {
  co_await WaitSeconds(pcThinkingSeconds);
  const double waitUntil = Time().time + MAX_REST_WAIT_SECONDS;
  for (;;) {
    TileManager* board = TileManager::Instance();
    if (!board || Time().time > waitUntil) co_return;
    if (AtRest(*board)) break;
    co_await NextFrame();
  }
  MatchState* manager = MatchState::Instance();
  TileManager* board = TileManager::Instance();
  if (!manager || !board || !pcOutside || !HasZombies(manager->PcSide())) {
    co_await NextFrame();
    co_return;
  }
  // A computer that gives no move keeps the turn; whoever runs it ends the match.
  if (const auto move = pcOutside->ChooseMove(board->Match().Position(), manager->PcSide())) PlayPcStep(*board, *move);
  co_await NextFrame();
}

}  // namespace horde
