#include "multiplayer/MultiPlayerManager.h"

namespace horde {

void MultiPlayerManager::SendMove(Tile* /*oldTile*/, Tile* /*newTile*/) {
  isMyTurn = false;
  sentMessages.push_back("move");
}

void MultiPlayerManager::SendGameQuit(const std::string& text) { sentMessages.push_back("quit " + text); }

}  // namespace horde
