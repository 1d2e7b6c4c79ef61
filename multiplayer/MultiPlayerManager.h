#pragma once
// The online side of a match as the match scene sees it: which side the local player plays,
// whose turn it is, both display names, and the way out for a move or a quit message.
// The room connection and matchmaking build on this class; until they do, it holds the
// state a match reads and records what it would send.

#include <string>
#include <vector>

#include "core/GameSide.h"
#include "pieces/OnlineMatch.h"
#include "platform/core/Singleton.h"

namespace horde {

class Tile;

class MultiPlayerManager : public SingletonOf<MultiPlayerManager, OnlineMatch> {
 public:
  bool isMyTurn = false;
  GameSide playerSide = GameSide::LeftSide;
  std::string realUsername;
  std::string realEnemyUsername;

  /// It is the local player's turn.
  bool IsMyTurn() const override { return isMyTurn; }
  /// The side the local player plays.
  GameSide PlayerSide() const override { return playerSide; }
  const std::string& RealUsername() const override { return realUsername; }
  const std::string& RealEnemyUsername() const override { return realEnemyUsername; }

  /// Hands the local player's move to the opponent; the turn is no longer the local one.
  void SendMove(Tile* oldTile, Tile* newTile) override;
  /// Tells the opponent that this player's game ended the match with `text`.
  void SendGameQuit(const std::string& text) override;

  /// What was handed over, oldest first (until the room connection sends it).
  std::vector<std::string> sentMessages;
};

}  // namespace horde
