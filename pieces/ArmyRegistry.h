#pragma once
// What a piece asks of the registry of both armies: to leave its army's list when it dies or
// goes off, and to become the selected zombie with the flash of the revealed opponents' tiles.
// SoldierManager implements it, so the pieces reach it without including the armies.

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Singleton.h"

namespace horde {

class PlayerSoldier;
class Zombie;

class ArmyRegistry : public Component {
 public:
  /// The army registry of the current engine (its bound SoldierManager), or nullptr.
  static ArmyRegistry* Instance() { return ManagerInterface<ArmyRegistry>::Instance(); }

  /// Takes the piece out of the list of its side; a piece not there changes nothing.
  virtual void RemoveSoldierFromList(const PlayerSoldier& soldier) = 0;
  /// Unmarks the previously selected zombie and records `zombie`.
  virtual void MarkSelectedSoldier(Zombie& zombie) = 0;
  /// Shows the tiles of the revealed opponent pieces in their side colour for 2 seconds.
  virtual Sequence MarkEnemyTiles() = 0;
};

}  // namespace horde
