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
  /// Tells the opponent that this player's game ended the match with `text`; in a fair match,
  /// where only the service ends matches, the local player gives the match up instead.
  virtual void SendGameQuit(const std::string& text) = 0;
  /// In a fair match an attack of the local player is sent and its pieces opened, and it is
  /// played once the service has opened the fight (true: the device plays nothing now).
  virtual bool HoldsAttack(Tile& from, Tile& to) = 0;
  /// The room service decides how the match ends (a fair match): what this device's rules
  /// find goes to SawEnd, and the end shown is the service's verdict.
  virtual bool EndsFromService() const = 0;
  /// The local player's presses wait: the connection is being got back.
  virtual bool HoldsInput() const = 0;
  /// The rules on this device find the match won by `winner` (`how`: "flag", "no movable
  /// zombie", ...); only asked while EndsFromService.
  virtual void SawEnd(GameSide winner, const std::string& how) = 0;
  /// The menu's online start: connects and pairs the player with an opponent, reporting each
  /// stage in the status window.
  virtual void ConnectGame() = 0;
  /// The menu's cancel: leaves the service, forgets the search and hides the status window.
  virtual void Disconnect() = 0;
};

}  // namespace horde
