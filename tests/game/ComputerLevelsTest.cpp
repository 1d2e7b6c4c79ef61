// The computer's level in the match scene: read from the preferences at the start of a match,
// shown in the title, building its army to a plan above Easy, and Hard thinking on a worker
// thread while the frames go on.

#include <algorithm>
#include <set>

#include "MatchFixture.h"
#include "armies/ArmyFile.h"
#include "pieces/Flag.h"
#include "pieces/MatchEvents.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "rules/ArmyCheck.h"
#include "rules/computer/ComputerSetup.h"
#include "rules/computer/HardLevel.h"
#include "rules/computer/NormalLevel.h"
#include "rules/computer/SeededChance.h"

namespace horde {
namespace {

class ComputerLevelsTest : public MatchFixture {
 protected:
  void TearDown() override { Choose("Easy"); }
  static void Choose(const std::string& level) {
    PreferenceStore::Shared().SetString(SoldierManager::DIFFICULTY_KEY, level);
  }

  int EnemyZombiesOfRank(int rank) {
    return static_cast<int>(
        std::count_if(Soldiers().EnemyList().begin(), Soldiers().EnemyList().end(), [&](auto& piece) {
          auto* zombie = dynamic_cast<Zombie*>(piece.Get());
          return zombie && zombie->Rank() == rank;
        }));
  }

  // Presses a local zombie that can step and then its first lit tile, as a player would.
  bool MoveAnyLocalZombie() {
    for (auto& piece : Soldiers().LocalPlayerList()) {
      auto* zombie = dynamic_cast<Zombie*>(piece.Get());
      if (!zombie || !zombie->CurrentTile()) continue;
      const auto tiles = TileManager::Instance()->GetClosestTiles(*zombie->CurrentTile(), *zombie);
      if (tiles.empty()) continue;
      const Vector3 at = zombie->Object().Position();
      const Vector3 to = tiles.front()->Position();
      game->ClickWorld({at.x, at.y});
      game->ClickWorld({to.x, to.y});
      return GameManager::CURRENT_TURN != LocalSide();
    }
    return false;
  }
};

TEST_F(ComputerLevelsTest, TheTitleAndTheComputersArmyFollowTheChosenLevel) {
  struct Case {
    const char* stored;
    const char* title;
    bool planned;
  };
  for (const Case& c : {Case{"Easy", "Single Player", false}, Case{"Normal", "Single Player - Normal", true},
                        Case{"Hard", "Single Player - Hard", true}, Case{"Impossible", "Single Player", false}}) {
    Choose(c.stored);
    ASSERT_TRUE(StartMatch(7)) << c.stored;
    EXPECT_EQ(TextOf("TitleGame"), c.title);
    if (!c.planned) continue;
    // The plan: its flag on the back column of the computer's side, three sappers.
    const int back = Manager().PcSide() == GameSide::LeftSide ? 0 : Globals::COLUMNS - 1;
    int flags = 0;
    for (auto& piece : Soldiers().EnemyList())
      if (auto* flag = dynamic_cast<Flag*>(piece.Get())) {
        ++flags;
        EXPECT_EQ(flag->CurrentTile()->Column(), back) << c.stored;
      }
    EXPECT_EQ(flags, 1) << c.stored;
    EXPECT_EQ(EnemyZombiesOfRank(Globals::RANK_OF_SAPPER), Globals::MAX_SAPPERS) << c.stored;
  }
}

TEST_F(ComputerLevelsTest, HardPlaysOneOfItsPlayablePlansEitherWayUp) {
  std::vector<rules::Army> plans;
  std::string error;
  ASSERT_TRUE(ArmyFile::ReadFolder(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::HARD_PLANS, plans, error)) << error;
  ASSERT_FALSE(plans.empty());
  Choose("Hard");
  ASSERT_TRUE(StartMatch(1));
  const rules::PieceCatalog catalog = Soldiers().Catalog();
  // Each plan, either way up, as "row,column,rank" on columns 8 to 11 (flag "F", bomb "B").
  auto kindOf = [&](const std::string& name) {
    const rules::PieceType* type = catalog.Find(name);
    if (!type) return std::string("?");
    if (type->kind == rules::PieceKind::Flag) return std::string("F");
    return type->kind == rules::PieceKind::Bomb ? std::string("B") : std::to_string(type->rank);
  };
  std::set<std::set<std::string>> ways;
  for (const rules::Army& plan : plans) {
    const auto verdict = rules::CheckArmy(computer::ComputerSetup::OnComputerColumns(plan, catalog, "RedFlag"), catalog,
                                          {GameSide::RightSide, true});
    EXPECT_TRUE(verdict.playable) << verdict.fault;
    for (bool upsideDown : {false, true}) {
      std::set<std::string> tiles;
      for (const auto& entry : computer::ComputerSetup::OnComputerColumns(plan, catalog, "RedFlag", upsideDown).entries)
        tiles.insert(std::to_string(entry.row) + "," + std::to_string(entry.column) + "," + kindOf(entry.name));
      ways.insert(tiles);
    }
  }
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    ASSERT_TRUE(seed == 1 || StartMatch(seed)) << seed;
    const bool flipped = Manager().PcSide() == GameSide::LeftSide;
    std::set<std::string> tiles;
    for (auto& piece : Soldiers().EnemyList()) {
      const Tile* tile = piece->CurrentTile();
      const int column = flipped ? Globals::COLUMNS - 1 - tile->Column() : tile->Column();
      std::string kind = dynamic_cast<Flag*>(piece.Get()) ? "F" : "B";
      if (auto* zombie = dynamic_cast<Zombie*>(piece.Get())) kind = std::to_string(zombie->Rank());
      tiles.insert(std::to_string(tile->Row()) + "," + std::to_string(column) + "," + kind);
    }
    EXPECT_TRUE(ways.count(tiles)) << "seed " << seed << ": not one of Hard's plans";
  }
}

TEST_F(ComputerLevelsTest, TheFramesGoOnWhileHardThinksAndItsMoveComes) {
  Choose("Hard");
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
  // A search far longer than the 2-second wait, which only its time cap ends.
  Soldiers().pcHardSettings.playouts = 100'000'000;
  Soldiers().pcHardSettings.timeCapMs = 1500;
  LogCapture log;
  ASSERT_TRUE(MoveAnyLocalZombie());
  ASSERT_TRUE(Soldiers().IsPcThinking());
  const double start = Time().time;
  int frames = 0;
  while (Soldiers().IsPcThinking()) {
    game->Advance();
    ++frames;
  }
  EXPECT_GT(frames, 100);
  EXPECT_GT(Time().time - start, SoldierManager::PC_THINKING_SECONDS) << "game time ran on past the wait";
  ASSERT_TRUE(game->StepUntil(600, [&] { return GameManager::CURRENT_TURN == LocalSide(); }))
      << "the computer's step came and passed the turn back";
  EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                          [](const std::string& line) { return line.find("time cap") != std::string::npos; }));
}

// The scene plays each level's move exactly as the level chooses it on the rules model alone:
// on the position as it stands once the player's step (and its fight) is over, with the seed
// of the choice, at several threads in the scene and one on the model.
TEST_F(ComputerLevelsTest, EachLevelStepsInTheSceneAsOnTheModel) {
  for (const char* level : {"Normal", "Hard"}) {
    SCOPED_TRACE(level);
    Choose(level);
    ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
    computer::HardSettings hard;
    hard.playouts = 300;
    hard.timeCapMs = 0;
    Soldiers().pcHardSettings = hard;
    Soldiers().pcHardSettings.threads = 3;
    const computer::PieceValues values(Soldiers().Catalog());
    const GameSide pc = Manager().PcSide();
    int checked = 0;
    for (int turn = 0; turn < 8 && !Manager().IsGameOver(); ++turn) {
      MatchEventRecorder events;
      if (!MoveAnyLocalZombie()) break;
      const MatchEvent* step = nullptr;
      ASSERT_TRUE(game->StepUntil(2000,
                                  [&] {
                                    Soldiers().AwaitPcThinking();
                                    for (const MatchEvent& event : events.Events())
                                      if (event.kind == MatchEventKind::Step && event.piece.side == pc) step = &event;
                                    return step != nullptr || Manager().IsGameOver();
                                  }))
          << "turn " << turn;
      if (!step) break;
      const auto& choice = Soldiers().lastPcChoice;
      EXPECT_EQ(choice.move, (rules::Move{{step->piece.row, step->piece.column}, {step->toRow, step->toColumn}}))
          << "turn " << turn;
      const computer::PlayerView view(choice.position, pc, computer::ArmyLimits::OfPlayer());
      computer::SeededChance chance(choice.seed);
      const computer::Decision model = std::string(level) == "Hard"
                                           ? computer::HardLevel::Search(view, values, choice.seed, hard)
                                           : computer::NormalLevel::ChooseMove(view, values, chance);
      EXPECT_EQ(model.move, choice.move) << "turn " << turn;
      ++checked;
      if (!game->StepUntil(600, [&] { return GameManager::CURRENT_TURN == LocalSide() || Manager().IsGameOver(); }))
        break;
    }
    EXPECT_GE(checked, 4);
  }
}

// The options' "Computer speed": Normal keeps the 2-second wait before the computer's step,
// Fast shortens it, at every level; a stored value the game does not know waits as Normal.
TEST_F(ComputerLevelsTest, TheComputerWaitsAsLongAsTheChosenSpeedSays) {
  struct Case {
    const char* level;
    const char* speed;
    double wait;
  };
  for (const Case& c : {Case{"Easy", "Normal", 2}, Case{"Easy", "Fast", 0.5}, Case{"Normal", "Fast", 0.5},
                        Case{"Hard", "Fast", 0.5}, Case{"Easy", "Turbo", 2}}) {
    Choose(c.level);
    PreferenceStore::Shared().SetString(SoldierManager::COMPUTER_SPEED_KEY, c.speed);
    ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); })) << c.level << c.speed;
    Soldiers().pcHardSettings.playouts = 200;
    MatchEventRecorder events;
    ASSERT_TRUE(MoveAnyLocalZombie()) << c.level << c.speed;
    const GameSide pc = Manager().PcSide();
    // Hard's search is let finish at once, as horde-sim lets it: the wait alone is measured.
    ASSERT_TRUE(game->StepUntil(1000,
                                [&] {
                                  Soldiers().AwaitPcThinking();
                                  return std::any_of(
                                      events.Events().begin(), events.Events().end(), [&](const MatchEvent& event) {
                                        return event.kind == MatchEventKind::Step && event.piece.side == pc;
                                      });
                                }))
        << c.level << " " << c.speed;
    double local = -1, computer = -1;
    for (const MatchEvent& event : events.Events())
      if (event.kind == MatchEventKind::Step) (event.piece.side == pc ? computer : local) = event.time;
    ASSERT_GE(local, 0);
    // The computer may wait a little longer for a fight on its way to be shown, never less.
    EXPECT_GE(computer - local, c.wait - 0.03) << c.level << " " << c.speed;
    EXPECT_LT(computer - local, c.wait + 0.5) << c.level << " " << c.speed;
  }
  PreferenceStore::Shared().SetString(SoldierManager::COMPUTER_SPEED_KEY, "Normal");
}

}  // namespace
}  // namespace horde
