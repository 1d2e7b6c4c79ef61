// The end of a single-player match: the result from the player's point of view, the counters
// after losses, the death check, reset and leaving.

#include <set>

#include "MatchFixture.h"

#include "pieces/Bomb.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/services/PreferenceStore.h"
#include "presentation/SoundManager.h"

namespace horde {
namespace {

using Win = MatchFixture;

// Plays both outcomes, each on a freshly started match. WinGame takes the winning side, so passing
// PcSide must give the player the losing title and clip, and passing LocalSide the winning ones.
TEST_F(Win, TheResultIsSeenFromThePlayersSide) {
  struct Case {
    bool computerWins;
    const char* title;
    const char* clip;
  };
  for (const Case& c : {Case{true, "You Lost !", "singlePlayerLose"}, Case{false, "You Won !", "singlePlayerWin"}}) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(StartMatch(5));
    // Read before the win, because a WinGame without a reason must leave this text as it was.
    const std::string sceneMessage = TextOf("MsgWinner");
    // Cleared so that the count of one below covers only what the win itself plays.
    game->Sounds().Clear();
    Manager().WinGame(c.computerWins ? Manager().PcSide() : LocalSide());
    EXPECT_EQ(TextOf("TitleWinner"), c.title);
    EXPECT_EQ(TextOf("MsgWinner"), sceneMessage) << "no reason given: the window keeps its text";
    EXPECT_EQ(game->Sounds().Count(c.clip), 1);
    EXPECT_TRUE(IsShown("WinWindow"));
    EXPECT_TRUE(Manager().IsGameOver());
    EXPECT_TRUE(Manager().IsPaused());
    EXPECT_EQ(Time().timeScale, 0);
    EXPECT_FALSE(SoundManager::Instance()->Music()->IsPlaying());
    // Once the match has ended, no piece may remain hidden.
    for (auto* piece : AllPieces()) EXPECT_FALSE(piece->IsHidden()) << piece->Object().Name();
  }
}

TEST_F(Win, AGivenReasonIsShown) {
  ASSERT_TRUE(StartMatch(5));
  Manager().WinGame(LocalSide(), "Bob gave up");
  EXPECT_EQ(TextOf("MsgWinner"), "Bob gave up");
}

TEST_F(Win, TimeStandsStillAfterTheEnd) {
  // The match must be at a point where the computer is playing, so that a move of its own is
  // pending when the win stops time.
  ASSERT_TRUE(StartMatchWhere([&] { return Manager().IsPcPlaying(); }));
  Manager().WinGame(LocalSide());
  // Counted after WinGame, so events raised by the win itself do not disturb the comparison.
  const auto before = events.Events().size();
  game->Advance(300);  // longer than the computer's think time
  EXPECT_EQ(events.Events().size(), before) << "the waiting computer move ran after the end";
}

TEST_F(Win, CountersFallWithEveryLossAndNeverCountTheFlag) {
  // The computer has to be on the right because the counter read at the end is ZombiesRightText.
  ASSERT_TRUE(StartMatchWhere([&] { return Manager().PcSide() == GameSide::RightSide; }));
  const int total = Manager().totalSoldiersEnemySide;
  // The list holds the flag as well, the total does not, hence the difference of one.
  EXPECT_EQ(total, static_cast<int>(Soldiers().EnemyList().size()) - 1);
  // Two of the computer's bombs taken off the match's board: the counter is the match's.
  MatchPosition& match = TileManager::Instance()->Match();
  int removed = 0;
  // Walks a copy of the list, so the loop does not depend on what happens to the original
  // meanwhile.
  for (auto& piece : std::vector<Ref<PlayerSoldier>>(Soldiers().EnemyList())) {
    if (removed == 2) break;
    if (dynamic_cast<Bomb*>(piece.Get())) {
      // Putting an empty cell changes the match position only; the piece itself is not touched
      // here.
      match.Put(*piece->CurrentTile(), rules::Cell());
      ++removed;
    }
  }
  ASSERT_EQ(removed, 2);
  Manager().UpdateStats();
  // Only the first number falls: a total of 35 would read "33 / 35".
  EXPECT_EQ(TextOf("ZombiesRightText"), std::to_string(total - 2) + " / " + std::to_string(total));
}

// One zombie in the corner, walled in by two bombs; the flag far away.
std::vector<ArmyEntry> BoxedInArmy() { return {{0, 0, "Zombie1"}, {0, 1, "Bomb"}, {1, 0, "Bomb"}, {8, 3, "BlueFlag"}}; }

TEST_F(Win, ASideThatCannotMoveLosesAtTheDeathCheckButNotWithoutADeath) {
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }, BoxedInArmy()));
  // False although the army has a Zombie1: one that is walled in does not count.
  ASSERT_FALSE(Soldiers().HasZombies(LocalSide()));
  game->AdvanceSeconds(30);
  EXPECT_FALSE(Manager().IsGameOver()) << "a side without a death lost by the death check";

  Manager().ShowDecidedEnd();
  EXPECT_FALSE(Manager().IsGameOver()) << "no move has decided an end";
  // This fight brings the death that the thirty quiet seconds above lacked, so the same blocked
  // army now loses.
  PlayTheLastFight(Manager().PcSide());
  ASSERT_TRUE(game->StepUntil(400, [&] { return Manager().IsGameOver(); }));
  EXPECT_EQ(TextOf("TitleWinner"), "You Lost !");
  auto win = std::find_if(events.Events().begin(), events.Events().end(),
                          [](const MatchEvent& event) { return event.kind == MatchEventKind::Win; });
  ASSERT_NE(win, events.Events().end());
  // The event names the winning side, whereas the title above speaks from the player's view.
  EXPECT_EQ(win->side, Manager().PcSide());
  EXPECT_EQ(win->how, "no movable zombie");
}

// A reset after a win is a new match: the old end does not refuse its take back.
TEST_F(Win, AMatchResetAfterAWinIsNotOver) {
  ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
  Manager().WinGame(LocalSide());
  ASSERT_TRUE(Manager().IsGameOver());
  EXPECT_STREQ(Manager().TakeBackRefusal(), GameManager::TAKE_BACK_DECIDED);
  Manager().ResetMatch();
  EXPECT_FALSE(Manager().IsDecided());
  // Rules out this one reason only; a different refusal, or a null one, passes.
  EXPECT_STRNE(Manager().TakeBackRefusal(), GameManager::TAKE_BACK_DECIDED);
  // A flag taken refuses it from the move on, while its capture is shown and the match is
  // not decided yet.
  PlayTheLastFight(LocalSide(), true);
  // One second leaves the capture still showing, so the refusal is seen before IsDecided turns
  // true.
  game->AdvanceSeconds(1);
  EXPECT_FALSE(Manager().IsDecided());
  EXPECT_STREQ(Manager().TakeBackRefusal(), GameManager::TAKE_BACK_DECIDED);
  ASSERT_TRUE(game->StepUntil(200, [&] { return Manager().IsDecided(); }));
}

TEST_F(Win, ResetAfterAWinPlaysTheSavedArmyAgainstAFreshComputerArmy) {
  ASSERT_TRUE(StartMatch(8));
  std::vector<SceneObject*> oldEnemy;
  // Remembers the scene objects by address, to prove later that none of them serves in the new
  // computer army.
  for (auto& piece : Soldiers().EnemyList()) oldEnemy.push_back(&piece->Object());
  Manager().WinGame(LocalSide(), "reason");
  // The saved army changes during the match: a reset plays the saved one.
  auto saved = DefaultArmy();
  // One entry fewer makes the saved army differ from the one the match began with: 35 entries
  // instead of 36, so 34 counted soldiers after the reset.
  saved.pop_back();
  ArmyFile::StoreAsStrategy(saved);

  Manager().ResetMatch();
  EXPECT_FALSE(IsShown("WinWindow"));
  EXPECT_EQ(TextOf("MsgWinner"), "");
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_FALSE(Manager().IsPaused());
  // IsDecided, by contrast, is false again after a reset.
  EXPECT_TRUE(Manager().IsGameOver()) << "stays set after a reset";
  EXPECT_TRUE(SoundManager::Instance()->Music()->IsPlaying());

  game->Advance();
  // Multisets, since piece names repeat and the order of the lists does not matter.
  std::multiset<std::string> names, savedNames;
  for (auto& piece : Soldiers().LocalPlayerList()) names.insert(piece->PieceName());
  for (auto& entry : saved) savedNames.insert(entry.name);
  EXPECT_EQ(names, savedNames);
  ASSERT_FALSE(Soldiers().EnemyList().empty());
  for (auto& piece : Soldiers().EnemyList())
    EXPECT_EQ(std::find(oldEnemy.begin(), oldEnemy.end(), &piece->Object()), oldEnemy.end());
  EXPECT_EQ(Manager().totalSoldiersLocalSide, static_cast<int>(saved.size()) - 1);
}

TEST_F(Win, ResetWithoutAPlayableSavedArmyPlaysTheArmyTheMatchBeganWith) {
  // An empty army, and one with a flag but no zombie able to move.
  const std::vector<std::vector<ArmyEntry>> unplayable = {{}, BoxedInArmy()};
  for (const auto& saved : unplayable) {
    SCOPED_TRACE(saved.size());
    ASSERT_TRUE(StartMatch(8));
    // A copy taken before the win and reset, so it still describes the army the match began with.
    const rules::Army started = Soldiers().startingArmy;
    ASSERT_EQ(started.entries.size(), DefaultArmy().size());
    // Stored only after the start, so the reset is the first to meet the unplayable army.
    ArmyFile::StoreAsStrategy(saved);
    Manager().WinGame(LocalSide(), "reason");
    Manager().ResetMatch();
    game->Advance();
    EXPECT_EQ(Manager().totalSoldiersLocalSide, static_cast<int>(started.entries.size()) - 1);
    // The player may be on either side, so the counter is chosen by LocalSide.
    EXPECT_EQ(TextOf(LocalSide() == GameSide::LeftSide ? "ZombiesLeftText" : "ZombiesRightText"), "35 / 35");
    std::size_t flags = 0;
    for (auto& piece : Soldiers().LocalPlayerList()) flags += piece->PieceName() == "BlueFlag";
    EXPECT_EQ(flags, 1u) << "the restarted match can end";
  }
}

TEST_F(Win, LeavingFromTheWinWindowRunsTimeAgainBeforeTheSwitch) {
  ASSERT_TRUE(StartMatch(9));
  Manager().WinGame(Manager().PcSide());
  ASSERT_EQ(Time().timeScale, 0);
  Manager().QuitGame();
  // Checked straight after QuitGame, with no frame run in between: time must already be moving
  // before the scene changes.
  EXPECT_EQ(Time().timeScale, 1);
  EXPECT_FALSE(Globals::IS_IN_GAME);
  EXPECT_FALSE(IsShown("PauseWindow"));
  ASSERT_TRUE(game->StepUntil(600, [&] { return game->GetEngine().ActiveSceneName() == "Main_Scene"; }));
}

}  // namespace
}  // namespace horde
