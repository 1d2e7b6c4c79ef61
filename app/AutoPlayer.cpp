/*
 * Plays random moves for the local player from a frame callback. Install binds one Player to that
 * callback, and Play runs through its checks each frame until a match is on, the turn is the
 * player's, the board is at rest and the pause is over. It then pairs the selectable zombies with
 * their tiles and draws one pair.
 */
#include "app/AutoPlayer.h"

#include <memory>
#include <random>
#include <vector>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/OnlineMatch.h"
#include "pieces/Zombie.h"
#include "platform/core/Engine.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

struct Player {
  std::mt19937 random;
  double readyAt = 0;
};

void Play(Engine& engine, Player& player) {
  OnlineMatch* online = OnlineMatch::Instance();
  GameManager* match = GameManager::Instance();
  SoldierManager* soldiers = SoldierManager::Instance();
  TileManager* board = TileManager::Instance();
  if (!online || !match || !soldiers || !board || !Globals::IS_IN_GAME || match->IsGameOver()) return;
  const double now = engine.Time().unscaledTime;
  if (!online->IsMyTurn() || !soldiers->IsBoardAtRest()) {
    // Pushed forward on every waiting frame, so the pause counts from the last frame that was not
    // playable.
    player.readyAt = now + AutoPlayer::PAUSE_SECONDS;
    return;
  }
  if (now < player.readyAt) return;
  std::vector<std::pair<Zombie*, Tile*>> steps;
  for (auto& piece : soldiers->LocalPlayerList()) {
    auto* zombie = dynamic_cast<Zombie*>(piece.Get());
    if (!zombie || !zombie->CurrentTile() || !zombie->CanBeSelected()) continue;
    for (Tile* tile : board->GetClosestTiles(*zombie->CurrentTile(), *zombie)) steps.emplace_back(zombie, tile);
  }
  if (steps.empty()) return;
  // The empty check above must come first, as size() - 1 would wrap around.
  auto [zombie, tile] = steps[std::uniform_int_distribution<std::size_t>(0, steps.size() - 1)(player.random)];
  tile->ReadyToStep(*zombie, true);
  tile->MakeStep();
}

}  // namespace

void AutoPlayer::Install(Engine& engine, std::uint32_t seed) {
  auto player = std::make_shared<Player>();
  player->random.seed(seed);
  engine.AddFrameCallback([&engine, player] { Play(engine, *player); });
}

}  // namespace horde
