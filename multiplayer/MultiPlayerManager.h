#pragma once
// The online side of a match as the match scene sees it: which side the local player plays,
// whose turn it is, both display names, and the way out for a move or a quit message.
// The room connection and matchmaking build on this class; until they do, it holds the
// state a match reads and records what it would send.

#include <string>
#include <vector>

#include "core/GameSide.h"
#include "platform/core/Singleton.h"

namespace horde {

class Tile;

class MultiPlayerManager : public SingletonOf<MultiPlayerManager> {
 public:
  bool isMyTurn = false;
  GameSide playerSide = GameSide::LeftSide;
  std::string realUsername;
  std::string realEnemyUsername;

  /// It is the local player's turn.
  bool IsMyTurn() const { return isMyTurn; }
  /// The side the local player plays.
  GameSide PlayerSide() const { return playerSide; }
  const std::string& RealUsername() const { return realUsername; }
  const std::string& RealEnemyUsername() const { return realEnemyUsername; }

  /// Hands the local player's move to the opponent; the turn is no longer the local one.
  void SendMove(Tile* oldTile, Tile* newTile);
  /// Tells the opponent that this player's game ended the match with `text`.
  void SendGameQuit(const std::string& text);

  /// What was handed over, oldest first (until the room connection sends it).
  std::vector<std::string> sentMessages;
};

}  // namespace horde
