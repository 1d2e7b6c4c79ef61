// Taking moves back in a single-player match: each take-back puts the board, the revealed
// pieces, the dead, the counters and the turn back exactly as they were before the player's
// move, any number of times back to the start; while the computer thinks only the player's
// move goes and the computer's choice is dropped; a decided match refuses; the replay of a
// match with take-backs still checks against the rules.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ReplayShelf.h"
#include "rules/Replay.h"
#include "rules/ReplayCheck.h"
#include "tests/platform/ScratchFolder.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

// What the player sees of the match, in a form that compares.
struct Shown {
  rules::Position position;
  std::vector<std::string> pieces;
  std::string counters, turnPicture;
  friend bool operator==(const Shown&, const Shown&) = default;
};

class TakeBackTest : public MatchFixture {
 protected:
  void TearDown() override { PreferenceStore::Shared().SetString(SoldierManager::DIFFICULTY_KEY, "Easy"); }

  Shown Now() {
    Shown shown;
    shown.position = TileManager::Instance()->Match().Position();
    for (auto* list : {&Soldiers().LocalPlayerList(), &Soldiers().EnemyList()})
      for (auto& entry : *list) {
        PlayerSoldier* piece = entry.Get();
        Tile* tile = piece ? piece->CurrentTile() : nullptr;
        if (!tile) continue;
        std::ostringstream text;
        text << (list == &Soldiers().EnemyList() ? "enemy " : "local ") << tile->Row() << "," << tile->Column() << " "
             << piece->PieceName() << " rank " << piece->Rank() << " " << MatchEvents::SideName(piece->CurrentSide())
             << (piece->IsHidden() ? " hidden" : "") << (tile->Soldier() == piece ? "" : " not on its tile");
        shown.pieces.push_back(text.str());
      }
    std::sort(shown.pieces.begin(), shown.pieces.end());
    // The zombies on the board are the armies' own: nothing dying or fighting is left over.
    int zombies = 0;
    for (Zombie* zombie : FindObjectsOfType<Zombie>())
      if (!zombie->Object().IsDestroyRequested()) ++zombies;
    shown.pieces.push_back("zombies on the board " + std::to_string(zombies));
    shown.counters = TextOf("ZombiesLeftText") + " | " + TextOf("ZombiesRightText");
    shown.turnPicture = PictureOf("FlagColor");
    return shown;
  }

  bool AtRestOnPlayersTurn() {
    return GameManager::CURRENT_TURN == LocalSide() && !Manager().isPcPlaying && Soldiers().IsBoardAtRest() &&
           Soldiers().DeathsToShow(GameSide::LeftSide) == 0 && Soldiers().DeathsToShow(GameSide::RightSide) == 0;
  }

  // Presses a local zombie and then a lit tile, as a player would: an attack when there is
  // one, else the step furthest towards the opponent. False when no zombie can step.
  bool PlayerMoves() {
    const int forward = LocalSide() == GameSide::LeftSide ? 1 : -1;
    Zombie* best = nullptr;
    Tile* bestTile = nullptr;
    int bestScore = -1000;
    for (auto& piece : Soldiers().LocalPlayerList()) {
      auto* zombie = dynamic_cast<Zombie*>(piece.Get());
      if (!zombie || !zombie->CurrentTile()) continue;
      for (Tile* tile : TileManager::Instance()->GetClosestTiles(*zombie->CurrentTile(), *zombie)) {
        const int score = (tile->Soldier() ? 100 : 0) + forward * (tile->Column() - zombie->CurrentTile()->Column());
        if (score > bestScore) {
          best = zombie;
          bestTile = tile;
          bestScore = score;
        }
      }
    }
    if (!best) return false;
    const Vector3 at = best->Object().Position();
    const Vector3 to = bestTile->Position();
    game->ClickWorld({at.x, at.y});
    game->ClickWorld({to.x, to.y});
    return GameManager::CURRENT_TURN != LocalSide();
  }

  // Pieces on the board that neither army holds (a death still playing that was not ended).
  int Strays() {
    int pieces = 0;
    for (PlayerSoldier* piece : FindObjectsOfType<PlayerSoldier>())
      if (!piece->Object().IsDestroyRequested() && piece->Object().ActiveSelf()) ++pieces;
    return pieces - static_cast<int>(AllPieces().size());
  }

  std::size_t Moves() { return TileManager::Instance()->Match().Match().Record().size(); }
  int Count(MatchEventKind kind) {
    return static_cast<int>(std::count_if(events.Events().begin(), events.Events().end(),
                                          [&](const MatchEvent& event) { return event.kind == kind; }));
  }
};

TEST_F(TakeBackTest, EveryMoveTakenBackShowsTheBoardAsItWasBeforeIt) {
  ASSERT_TRUE(StartMatch(3));
  ASSERT_TRUE(game->StepUntil(600, [&] { return AtRestOnPlayersTurn(); }));
  const Shown start = Now();
  EXPECT_EQ(TextOf("TakeBackTxt"), GameManager::TAKE_BACK_NOTHING);
  std::vector<Shown> before;
  for (int move = 0; move < 12 && !Manager().IsDecided(); ++move) {
    before.push_back(Now());
    ASSERT_TRUE(PlayerMoves()) << "move " << move;
    ASSERT_TRUE(game->StepUntil(1500, [&] { return AtRestOnPlayersTurn() || Manager().IsDecided(); }));
  }
  ASSERT_FALSE(Manager().IsDecided()) << "the fixture's match must stay open";
  // The moves fought, revealed and killed, so the take-backs have all of that to undo.
  EXPECT_GT(Count(MatchEventKind::Fight) + Count(MatchEventKind::Bomb), 0);
  EXPECT_GT(Count(MatchEventKind::Death), 0);
  EXPECT_NE(Now().counters, start.counters);

  while (!before.empty()) {
    SCOPED_TRACE("back to the player's move " + std::to_string(before.size()));
    ASSERT_EQ(TextOf("TakeBackTxt"), "");
    ASSERT_TRUE(game->ClickWidget("TakeBackBtn"));
    game->Advance(2);
    EXPECT_TRUE(Now() == before.back());
    EXPECT_EQ(Now().pieces, before.back().pieces);
    EXPECT_EQ(GameManager::CURRENT_TURN, LocalSide());
    before.pop_back();
  }
  EXPECT_TRUE(Now() == start);
  EXPECT_EQ(TextOf("TakeBackTxt"), GameManager::TAKE_BACK_NOTHING);
  EXPECT_FALSE(Manager().TakeBack());
  // The match plays on from its start: the computer answers the player's next move.
  ASSERT_TRUE(PlayerMoves());
  EXPECT_TRUE(game->StepUntil(1500, [&] { return AtRestOnPlayersTurn(); }));
}

TEST_F(TakeBackTest, WhileTheComputerThinksOnlyThePlayersMoveGoesAndItsChoiceIsDropped) {
  for (const char* level : {"Easy", "Hard"}) {
    SCOPED_TRACE(level);
    PreferenceStore::Shared().SetString(SoldierManager::DIFFICULTY_KEY, level);
    ASSERT_TRUE(StartMatch(5));
    ASSERT_TRUE(game->StepUntil(600, [&] { return AtRestOnPlayersTurn(); }));
    const Shown before = Now();
    const std::size_t moves = Moves();
    ASSERT_TRUE(PlayerMoves());
    game->Advance(5);
    ASSERT_TRUE(Manager().isPcPlaying);
    game->PressKey(Key::Backspace);
    game->Advance(2);
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(Moves(), moves);
    EXPECT_FALSE(Manager().isPcPlaying);
    // The computer's dropped choice never comes.
    game->AdvanceSeconds(8);
    Soldiers().AwaitPcThinking();
    game->Advance(2);
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(GameManager::CURRENT_TURN, LocalSide());
  }
}

TEST_F(TakeBackTest, ADecidedMatchRefusesAndSaysWhy) {
  ASSERT_TRUE(StartMatch(3));
  ASSERT_TRUE(game->StepUntil(600, [&] { return AtRestOnPlayersTurn(); }));
  ASSERT_TRUE(PlayerMoves());
  ASSERT_TRUE(game->StepUntil(1500, [&] { return AtRestOnPlayersTurn(); }));
  ASSERT_EQ(Manager().TakeBackRefusal(), nullptr);
  const std::size_t moves = Moves();
  Manager().WinGame(Manager().PcSide(), "given up");
  game->Advance();
  const Shown decided = Now();
  EXPECT_STREQ(Manager().TakeBackRefusal(), GameManager::TAKE_BACK_DECIDED);
  EXPECT_EQ(TextOf("TakeBackTxt"), GameManager::TAKE_BACK_DECIDED);
  EXPECT_FALSE(Manager().TakeBack());
  game->PressKey(Key::Backspace);
  game->Advance();
  EXPECT_EQ(Now().pieces, decided.pieces);
  EXPECT_EQ(Moves(), moves);
}

TEST_F(TakeBackTest, TheReplayOfAMatchWithTakeBacksChecksAsWhatWasPlayedInTheEnd) {
  const ScratchFolder folder("horde-takeback");
  ReplayShelf::UseFolder(folder.Path().string());
  ASSERT_TRUE(StartMatch(3));
  ASSERT_TRUE(game->StepUntil(600, [&] { return AtRestOnPlayersTurn(); }));
  int duringADeath = 0;
  for (int move = 0; move < 12; ++move) {
    ASSERT_TRUE(PlayerMoves());
    // Every third move is taken back while the computer thinks and its fight or death plays.
    if (move % 3 == 2) {
      game->StepUntil(60, [&] {
        return Soldiers().DeathsToShow(GameSide::LeftSide) + Soldiers().DeathsToShow(GameSide::RightSide) > 0;
      });
      duringADeath += Soldiers().DeathsToShow(GameSide::LeftSide) + Soldiers().DeathsToShow(GameSide::RightSide) > 0;
      ASSERT_TRUE(Manager().TakeBack());
      game->Advance();
      EXPECT_EQ(Strays(), 0) << "move " << move;
    }
    ASSERT_TRUE(game->StepUntil(1500, [&] { return AtRestOnPlayersTurn(); }));
  }
  EXPECT_GT(duringADeath, 0) << "a take-back while a death is being shown";
  ASSERT_TRUE(Manager().TakeBack());
  const std::vector<rules::RecordedMove> played = TileManager::Instance()->Match().Match().Record();
  game.reset();  // the match left before its end is kept, up to there
  ReplayShelf::WaitAll();
  ReplayShelf::UseFolder("");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files.front(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const auto replay = rules::ParseReplay(text, &error);
  ASSERT_TRUE(replay) << error;
  ASSERT_TRUE(StartMatch(3));  // the templates name the pieces
  const rules::CheckedReplay checked = rules::CheckReplay(*replay, Soldiers().Catalog());
  EXPECT_EQ(checked.error, "") << text;
  std::vector<rules::RecordedMove> recorded;
  for (const rules::ReplayLine& line : replay->lines)
    if (line.kind == rules::ReplayLineKind::Move) recorded.push_back({line.move, line.draw});
  EXPECT_EQ(recorded, played);
}

}  // namespace
}  // namespace horde
