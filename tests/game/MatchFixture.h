#pragma once
// A single-player match on the headless runtime, opened as the quick start opens one: the
// menu scene's board and managers, an army stored as the saved strategy, a fixed seed in
// place of the clock's millisecond. One fixed step per frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "match/SinglePlayerStart.h"
#include "pieces/MatchEvents.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/render/Animator.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {

class MatchFixture : public ::testing::Test {
 protected:
  // The program-wide values of a match (IS_IN_GAME, CURRENT_TURN, the seed source) are the
  // engine's and go with it.
  ~MatchFixture() override { game.reset(); }

  static std::vector<ArmyEntry> DefaultArmy() {
    std::vector<ArmyEntry> army;
    std::string error;
    EXPECT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    return army;
  }

  /// Opens a fresh match with `army` as the saved strategy; its start has run on return.
  bool StartMatch(std::uint32_t seed, const std::vector<ArmyEntry>& army = DefaultArmy()) {
    game.reset();
    events.Clear();
    ArmyFile::StoreAsStrategy(army);
    game = std::make_unique<HeadlessGame>();
    GameManager::seedSource = [seed] { return seed; };
    events.Listen();
    game->Backend().frameSeconds = 0.02;
    game->Backend().recordFrames = drawFrames;
    if (!game->LoadScene("Rules_Scene")) return false;
    game->Advance();
    if (!SinglePlayerStart::Begin()) return false;
    game->Advance(2);
    return GameManager::Instance() != nullptr;
  }

  /// Starts matches from seed 1 on until one satisfies `wanted` (each side draw is a coin
  /// toss, so a few tries do); false if 64 seeds did not.
  template <class Predicate>
  bool StartMatchWhere(Predicate wanted, const std::vector<ArmyEntry>& army = DefaultArmy()) {
    for (std::uint32_t seed = 1; seed <= 64; ++seed)
      if (StartMatch(seed, army) && wanted()) return true;
    return false;
  }

  GameManager& Manager() { return *GameManager::Instance(); }
  SoldierManager& Soldiers() { return *SoldierManager::Instance(); }
  GameSide LocalSide() { return Opposite(Manager().PcSide()); }

  std::string TextOf(const std::string& element) {
    auto* object = Globals::Instance()->StageObject(element);
    auto* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "<no text " + element + ">";
  }
  std::string PictureOf(const std::string& element) {
    auto* object = Globals::Instance()->StageObject(element);
    auto* image = object ? object->GetComponent<Image>() : nullptr;
    return image ? image->picture : "<no image " + element + ">";
  }
  bool IsShown(const std::string& element) {
    auto* object = Globals::Instance()->StageObject(element);
    return object && object->ActiveSelf();
  }

  /// Puts a board of two zombies face to face in place of the armies, `winner`'s 5 to move
  /// beside the other side's 4 (each side with its flag), and plays the 5's attack: the
  /// loser's last movable zombie dies in it. With `onTheFlag` the loser's flag stands where
  /// its 4 would, and the 5 takes it. Returns once the attack has begun.
  void PlayTheLastFight(GameSide winner, bool onTheFlag = false) {
    Manager().StopAllSequences();
    Manager().isPcPlaying = false;
    rules::Position position;
    position.Turn(winner);
    position.Put(rules::Square{4, 5}, rules::Cell::Zombie(5, winner));
    position.Put(rules::Square{0, 0}, rules::Cell::Flag(winner));
    if (onTheFlag) {
      position.Put(rules::Square{4, 6}, rules::Cell::Flag(Opposite(winner)));
      position.Put(rules::Square{8, 11}, rules::Cell::Zombie(4, Opposite(winner)));
    } else {
      position.Put(rules::Square{4, 6}, rules::Cell::Zombie(4, Opposite(winner)));
      position.Put(rules::Square{8, 11}, rules::Cell::Flag(Opposite(winner)));
    }
    TileManager& board = *TileManager::Instance();
    board.Match().Reset(position);
    Soldiers().ShowPosition(position, Manager().PcSide());
    auto* attacker = dynamic_cast<Zombie*>(board.TileAt(4, 5)->Soldier());
    ASSERT_NE(attacker, nullptr);
    Soldiers().MakeEnemyMove(*attacker, *board.TileAt(4, 6), rules::NO_DRAW);
  }

  /// Every piece of both armies, local first.
  std::vector<PlayerSoldier*> AllPieces() {
    std::vector<PlayerSoldier*> pieces;
    for (auto* list : {&Soldiers().LocalPlayerList(), &Soldiers().EnemyList()})
      for (auto& piece : *list)
        if (piece) pieces.push_back(piece.Get());
    return pieces;
  }

  std::unique_ptr<HeadlessGame> game;
  MatchEventRecorder events;
  /// Frames are drawn (what the player sees, the match's captions among it); off for speed.
  bool drawFrames = false;
};

}  // namespace horde
