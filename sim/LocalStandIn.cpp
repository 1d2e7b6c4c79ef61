/*
 * Picks one step for the local player and enters it as two clicks on the scene. TryMove checks
 * that the match is running and the turn is local, has Choose name a zombie and perhaps a tile,
 * clicks the zombie, checks that its tiles are marked and clicks one. Choose handles the Random
 * and Forward plays itself and passes the others to ChooseByLevel, which asks a computer level or
 * the bot. Both work on the current engine's managers, so TryMove makes its engine current first.
 */
#include "sim/LocalStandIn.h"

#include "sim/BotPlayer.h"

#include <algorithm>
#include <vector>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/Zombie.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/render/Animator.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "presentation/Globals.h"
#include "rules/computer/ArmyLimits.h"
#include "rules/computer/EasyLevel.h"
#include "rules/computer/HardLevel.h"
#include "rules/computer/NormalLevel.h"
#include "rules/computer/PlayerView.h"

namespace horde {

namespace {

Vector2 Flat(Vector3 position) { return {position.x, position.y}; }

// An index below `count` by rejection over the 32-bit engine, whose sequence the language
// fixes: the same seed picks the same moves with every standard library.
std::size_t Pick(std::mt19937& random, std::size_t count) {
  // `count` must not be zero, or the remainder divides by zero; the callers rule out an empty list
  // or range first.
  const std::uint32_t n = static_cast<std::uint32_t>(count);
  // A multiple of n near the top of the range: for n = 10 it is 4294967290, and the six draws from
  // there up are thrown away, which leaves each remainder equally likely.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
  std::uint32_t draw;
  do draw = random();
  while (draw >= limit);
  return draw % n;
}

// The stand-in's own generator as a level draws from it.
class StandInChance final : public computer::Chance {
 public:
  explicit StandInChance(std::mt19937& random) : random_(random) {}
  int Range(int low, int high) override {
    return high <= low ? low : low + static_cast<int>(Pick(random_, static_cast<std::size_t>(high - low)));
  }

 private:
  // A reference, since a new StandInChance is made for each choice: a copy would leave random_
  // where it was and repeat the same draws.
  std::mt19937& random_;
};

}  // namespace

LocalStandIn::LocalStandIn(HeadlessGame& game, std::uint32_t seed, StandInPlay play, BotPlayer* bot)
    : game_(game), random_(seed), play_(play), bot_(bot) {
  hardSettings.playouts = Settings::Shared().HardPlayouts();
  hardSettings.threads = Settings::Shared().ComputerThreads();
}

bool LocalStandIn::SideCanMove(GameSide side) const {
  game_.GetEngine().MakeCurrent();
  auto* soldiers = SoldierManager::Instance();
  return soldiers && soldiers->HasZombies(side);
}

bool LocalStandIn::ChooseByLevel(GameSide local, Choice& choice) {
  auto* soldiers = SoldierManager::Instance();
  auto* board = TileManager::Instance();
  // An unsettled tile only puts the choice off: TryMove returns false, the caller runs a frame and
  // asks again.
  for (int row = 0; row < rules::ROWS; ++row)
    for (int column = 0; column < rules::COLUMNS; ++column)
      if (const Tile* tile = board->TileAt(row, column); tile && board->Match().IsUnsettled(*tile)) return false;
  // Built once, on the first choice that gets this far, as the catalog comes from the scene's
  // manager.
  if (!values_) values_.emplace(soldiers->Catalog());
  // What the local player knows of how the opponent's army was made.
  const computer::ArmyLimits limits = Globals::IS_SINGLE_PLAYER && soldiers->pcLevel == computer::Level::Easy
                                          ? computer::ArmyLimits::OfEasyComputer()
                                          : computer::ArmyLimits::OfPlayer();
  const computer::PlayerView view(board->Match().Position(), local, limits);
  StandInChance chance(random_);
  computer::Decision decision;
  if (play_ == StandInPlay::Bot) {
    const auto move = bot_ ? bot_->ChooseMove(board->Match().Position(), local) : std::nullopt;
    decision.found = move.has_value();
    if (move) decision.move = *move;
  } else if (play_ == StandInPlay::Hard) {
    decision = computer::HardLevel::ChooseMove(view, *values_, chance, hardSettings);
    // Only a cut search can make two runs of a seed differ: say so in the match's log.
    if (decision.cutByTime)
      Log::Write("stand-in: the search was cut by its time cap after " + std::to_string(decision.playouts) +
                 " playouts");
  } else if (play_ == StandInPlay::Normal) {
    decision = computer::NormalLevel::ChooseMove(view, *values_, chance);
  } else {
    decision = computer::EasyLevel::ChooseMove(view, chance);
  }
  if (!decision.found) return false;
  // The decision names squares of the rules model; here they become the live piece and tile to
  // press. An empty square or a piece that is no Zombie gives null and so no choice.
  Tile* from = board->TileAt(decision.move.from.row, decision.move.from.column);
  choice.zombie = from ? dynamic_cast<Zombie*>(from->Soldier()) : nullptr;
  choice.tile = board->TileAt(decision.move.to.row, decision.move.to.column);
  return choice.zombie && choice.tile;
}

bool LocalStandIn::Choose(GameSide local, Choice& choice) {
  if (play_ != StandInPlay::Random && play_ != StandInPlay::Forward) return ChooseByLevel(local, choice);
  auto* soldiers = SoldierManager::Instance();
  auto* tiles = TileManager::Instance();
  // Each candidate step with its kind: 2 an attack, 1 toward the opponent, 0 any other.
  struct Candidate {
    Zombie* zombie;
    Tile* tile;
    int kind;
  };
  std::vector<Candidate> candidates;
  std::vector<Zombie*> movable;
  const int forward = local == GameSide::LeftSide ? 1 : -1;
  for (const auto& piece : soldiers->LocalPlayerList()) {
    auto* zombie = dynamic_cast<Zombie*>(piece.Get());
    if (!zombie || zombie->IsDying() || !zombie->CurrentTile()) continue;
    const auto reachable = tiles->GetClosestTiles(*zombie->CurrentTile(), *zombie);
    // Zombies without a step are left out, so a non-empty `movable` also means non-empty
    // `candidates`, which Pick needs below.
    if (reachable.empty()) continue;
    movable.push_back(zombie);
    for (Tile* tile : reachable) {
      // An attack is tested first and counts as 2 in whatever direction. For the left side, from
      // column 3, an empty tile in column 4 gives 1 and one in column 2 gives 0.
      const int kind = tile->Soldier() && tile->Soldier()->IsEnemy(*zombie)          ? 2
                       : tile->Column() - zombie->CurrentTile()->Column() == forward ? 1
                                                                                     : 0;
      candidates.push_back({zombie, tile, kind});
    }
  }
  if (movable.empty()) return false;
  if (play_ == StandInPlay::Random) {
    // Drawn per zombie, not per step: one with a single tile is as likely as one with three.
    choice.zombie = movable[Pick(random_, movable.size())];
    choice.tile = nullptr;  // chosen among the tiles that light up
    return true;
  }
  int best = 0;
  for (auto& candidate : candidates) best = std::max(best, candidate.kind);
  std::erase_if(candidates, [&](const Candidate& candidate) { return candidate.kind != best; });
  const auto& picked = candidates[Pick(random_, candidates.size())];
  choice.zombie = picked.zombie;
  choice.tile = picked.tile;
  return true;
}

bool LocalStandIn::TryMove() {
  game_.GetEngine().MakeCurrent();
  auto* manager = GameManager::Instance();
  if (!manager || !SoldierManager::Instance() || !TileManager::Instance()) return false;
  if (manager->IsGameOver() || manager->IsPaused() || manager->IsPcPlaying()) return false;
  // Online the local player is the side the room service put it on, and moves when named.
  GameSide local = Opposite(manager->PcSide());
  if (!Globals::IS_SINGLE_PLAYER) {
    auto* online = MultiPlayerManager::Instance();
    if (!online || !online->IsMyTurn()) return false;
    local = online->PlayerSide();
  }
  if (GameManager::CURRENT_TURN != local) return false;

  Choice choice;
  if (!Choose(local, choice)) return false;
  Ref<Zombie> zombie = choice.zombie;
  game_.ClickWorld(Flat(zombie->Object().Position()));
  // The press ran frames, so the reference is tested again; without marked tiles the press was not
  // taken.
  if (!zombie || !zombie->IsGridMarked() || !zombie->TilesToStep() || zombie->TilesToStep()->empty()) return false;

  const auto& lit = *zombie->TilesToStep();
  Ref<Tile> target = choice.tile ? choice.tile : Ref<Tile>(lit[Pick(random_, lit.size())]);
  // The turn is noted before the second press, because a changed turn or an ended game is the sign
  // that the step was taken. Otherwise the false result has the caller run a frame.
  const GameSide before = GameManager::CURRENT_TURN;
  game_.ClickWorld(Flat(target->Position()));
  return GameManager::CURRENT_TURN != before || manager->IsGameOver();
}

}  // namespace horde
