#pragma once
// The online side of a match as the pieces, the armies, the match and the menu see it: which
// side the local player plays, whose turn it is, both display names, the way out for a move or
// a quit message, and the menu's start and cancel of a connection. MultiPlayerManager implements it, so the folders
// below the online code reach it without including it.

#include <string>

#include "core/GameSide.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace horde {

class Tile;

class OnlineMatch : public Component {
 public:
  /// The online manager of the current engine, or nullptr.
  static OnlineMatch* Instance() { return ManagerInterface<OnlineMatch>::Instance(); }

  /// The side the local player plays.
  virtual GameSide PlayerSide() const = 0;
  /// It is the local player's turn.
  virtual bool IsMyTurn() const = 0;
  virtual const std::string& RealUsername() const = 0;
  virtual const std::string& RealEnemyUsername() const = 0;
  /// Hands the local player's move to the opponent; the turn is no longer the local one.
  virtual void SendMove(Tile* oldTile, Tile* newTile) = 0;
  /// Tells the opponent that this player's game ended the match with `text`.
  virtual void SendGameQuit(const std::string& text) = 0;
  /// The menu's online start: connects and pairs the player with an opponent, reporting each
  /// stage in the status window.
  virtual void ConnectGame() = 0;
  /// The menu's cancel: leaves the service, forgets the search and hides the status window.
  virtual void Disconnect() = 0;
};

}  // namespace horde
