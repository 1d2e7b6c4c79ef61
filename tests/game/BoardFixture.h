#pragma once
// The rules on the headless runtime: the board, the piece templates and the sound holder of
// "Rules_Scene", an empty board to set pieces on, and one fixed step per frame. A match
// (GameManager) is added only where a test needs presses and turns; without one, the rules
// run alone, as in horde-sim's scenarios.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchEvents.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Random.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"
#include "scenes/GameComponents.h"

namespace horde {

class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() {
    RegisterGameComponents();
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = STEP;
    game->Backend().recordFrames = false;
    built = game->LoadScene("Rules_Scene");
    Random::InitState(1);
  }
  // The program-wide values (IS_SINGLE_PLAYER, CURRENT_TURN, the seed source) are the
  // engine's and go with it.
  ~BoardFixture() override { game.reset(); }

  static constexpr double STEP = 0.02;

  TileManager& Board() { return *TileManager::Instance(); }
  SoldierManager& Army() { return *SoldierManager::Instance(); }
  Tile& At(int row, int column) { return *Board().TileAt(row, column); }

  /// A copy of the template `name` on (row, column): the local army's, or the opponent's.
  template <class T = PlayerSoldier>
  T* Place(int row, int column, const std::string& name, bool isEnemy = false) {
    PlayerSoldier* prototype = Army().FindPrototype(name);
    EXPECT_NE(prototype, nullptr) << name;
    if (!prototype) return nullptr;
    return dynamic_cast<T*>(Army().PlaceSoldier(At(row, column), *prototype, isEnemy));
  }
  Zombie* PlaceZombie(int row, int column, int rank, bool isEnemy = false) {
    return Place<Zombie>(row, column, "Zombie" + std::to_string(rank), isEnemy);
  }

  /// Adds a running single-player match whose own start is undone: an empty board, LeftSide
  /// (the local player) to move, the computer on RightSide and not moving.
  GameManager& StartMatch() {
    GameManager::seedSource = [] { return 7u; };
    auto& object = game->GetEngine().CreateObject("GameManager");
    auto& manager = object.AddComponent<GameManager>();
    game->Advance();
    manager.StopAllSequences();
    Army().ClearSoldiers();
    Board().ClearTiles();
    game->Advance();
    manager.PcSide(GameSide::RightSide);
    manager.isPcPlaying = false;
    manager.isPaused = false;
    manager.IsGameOver(false);
    Time().timeScale = 1;
    GameManager::CURRENT_TURN = GameSide::LeftSide;
    return manager;
  }

  void RunSeconds(double seconds) { game->AdvanceSeconds(seconds); }
  /// Runs frames until game time reaches `time` (seconds since the engine started), or for
  /// at most MAX_FRAMES frames: the end of a match freezes game time.
  void RunUntil(double time) {
    for (int frame = 0; frame < MAX_FRAMES && Time().time + STEP / 2 < time; ++frame) game->Advance();
  }
  static constexpr int MAX_FRAMES = 2000;
  /// A press on the piece or tile as a player makes it, through the pointer path.
  void Press(const Tile& tile) {
    Vector3 at = tile.Position();
    game->ClickWorld({at.x, at.y});
  }

  std::unique_ptr<HeadlessGame> game;
  bool built = false;
};

}  // namespace horde
