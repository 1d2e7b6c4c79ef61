// The computer opponent's Normal and Hard levels in the match scene: the planned army, and
// the move each chooses on the rules model's position, Hard's on a worker thread while the
// frames go on.

#include <memory>

#include "armies/ArmyFile.h"
#include "armies/ComputerThinker.h"
#include "armies/GameChance.h"
#include "armies/OutsideComputer.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Flag.h"
#include "pieces/MatchState.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/services/AssetsFolder.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "rules/computer/ArmyLimits.h"
#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/ComputerSetup.h"
#include "rules/computer/HardLevel.h"
#include "rules/computer/PlayerView.h"

namespace horde {

namespace {

// The player's army is held to the limits of every player's army.
computer::PlayerView ComputerView(const TileManager& board, GameSide pcSide) {
  return computer::PlayerView(board.Match().Position(), pcSide, computer::ArmyLimits::OfPlayer());
}

// A step the scene may play now: the position has decided every fight already, but a tile
// whose fight is still being shown is stepped on once it has been.
bool CanPlayNow(const TileManager& board, rules::Move move) {
  const Tile* from = board.TileAt(move.from.row, move.from.column);
  return from && board.TileAt(move.to.row, move.to.column) && board.Match().StepsFrom(*from).Contains(move.to);
}

// Hard's plans from the game's assets; none (and a log line) if they cannot be read, so Hard
// plays Normal's kind of army.
std::vector<rules::Army> HardPlans() {
  const std::string folder =
      (Engine::HasCurrent() ? Engine::Current().AssetsDir() : AssetsFolder::Find()) + "/" + ArmyFile::HARD_PLANS;
  std::vector<rules::Army> plans;
  std::string error;
  if (!ArmyFile::ReadFolder(folder, plans, error)) {
    Log::Write("Hard's plans: " + error);
    plans.clear();
  }
  return plans;
}

// The longest the computer waits for a fight on its way to be shown; longer means something
// else is wrong, and it does not step.
constexpr double MAX_SETTLE_SECONDS = 10;

}  // namespace

computer::Level SoldierManager::ChosenLevel() {
  const std::string stored =
      PreferenceStore::Shared().GetString(DIFFICULTY_KEY, computer::LevelName(computer::Level::Easy));
  return computer::ParseLevel(stored).value_or(computer::Level::Easy);
}

double SoldierManager::ChosenThinkingSeconds() const {
  const std::string speed = PreferenceStore::Shared().GetString(COMPUTER_SPEED_KEY, "Normal");
  return speed == "Fast" ? fastThinkingSeconds : normalThinkingSeconds;
}

void SoldierManager::PlacePlannedArmy() {
  TileManager* board = TileManager::Instance();
  if (!board || !enemyFlagPrototype) return;
  GameChance chance;
  rules::Army army;
  if (const auto own = pcOutside ? pcOutside->OwnArmy() : std::nullopt) {
    // An army file's form, its back on column 0: the computer's back is column 11.
    army = *own;
    for (rules::ArmyEntry& entry : army.entries) entry.column = rules::COLUMNS - 1 - entry.column;
  } else if (pcLevel == computer::Level::Hard) {
    army = computer::ComputerSetup::FromPlans(HardPlans(), Catalog(), chance, enemyFlagPrototype->Object().Name());
  } else {
    army = computer::ComputerSetup::Plan(Catalog(), chance, enemyFlagPrototype->Object().Name());
  }
  for (const rules::ArmyEntry& entry : army.entries)
    if (const PlayerSoldier* prototype = FindPrototype(entry.name))
      if (Tile* tile = board->TileAt(entry.row, entry.column)) PlaceSoldier(*tile, *prototype, true);
}

bool SoldierManager::IsPcThinking() const { return pcThinker && pcThinker->Busy(); }

void SoldierManager::AwaitPcThinking() {
  if (pcThinker) pcThinker->Await();
}

Sequence SoldierManager::MakeLevelMove() {
  MatchState* manager = MatchState::Instance();
  TileManager* board = TileManager::Instance();
  if (!manager || !board) {
    co_await NextFrame();
    co_return;
  }
  const GameSide side = manager->PcSide();
  const computer::ComputerPlayer player(pcLevel, Catalog(), pcHardSettings);
  GameChance chance;
  const bool hard = pcLevel == computer::Level::Hard;
  // Both levels draw from a seed of their own, so that the model can repeat their choice.
  const std::uint64_t seed = computer::HardLevel::DrawSeed(chance);
  if (hard) {
    if (!pcThinker) pcThinker = std::make_shared<ComputerThinker>();
    pcThinker->Start(ComputerView(*board, side), player, seed);
  }
  co_await WaitSeconds(pcThinkingSeconds);
  while (hard && IsPcThinking()) co_await NextFrame();

  manager = MatchState::Instance();
  board = TileManager::Instance();
  if (!manager || !board || !HasZombies(side)) {
    co_await NextFrame();
    co_return;
  }
  computer::Decision decision;
  if (hard) {
    decision = pcThinker->Take();
    if (decision.cutByTime)
      Log::Write("computer: the search was cut by its time cap after " + std::to_string(decision.playouts) +
                 " playouts");
  } else {
    decision = player.ChooseMove(ComputerView(*board, side), seed);
  }
  if (!decision.found) {
    co_await NextFrame();
    co_return;
  }
  const double waitUntil = Time().time + MAX_SETTLE_SECONDS;
  while (!CanPlayNow(*board, decision.move)) {
    if (Time().time > waitUntil) co_return;
    co_await NextFrame();
    board = TileManager::Instance();
    if (!board) co_return;
  }
  lastPcChoice = {board->Match().Position(), seed, decision.move};
  PlayPcStep(*board, decision.move);
  co_await NextFrame();
}

void SoldierManager::PlayPcStep(TileManager& board, rules::Move move) {
  Tile* from = board.TileAt(move.from.row, move.from.column);
  Tile* target = board.TileAt(move.to.row, move.to.column);
  auto* zombie = from ? dynamic_cast<Zombie*>(from->Soldier()) : nullptr;
  if (!zombie || !target) return;
  zombie->TilesToStep(board.GetClosestTiles(*from, *zombie));
  target->ReadyToStep(*zombie, true);
  target->MakeStep();
}

}  // namespace horde
