/*
 * Looks the board up again on each read or write, so one object works before, during and after a
 * match.
 */
#include "match/MatchTurn.h"

#include "board/TileManager.h"

namespace horde {

MatchTurn::operator GameSide() const {
  const TileManager* board = TileManager::Instance();
  return board ? board->Match().Turn() : GameSide::LeftSide;
}

MatchTurn& MatchTurn::operator=(GameSide side) {
  if (TileManager* board = TileManager::Instance()) board->Match().Turn(side);
  return *this;
}

}  // namespace horde
