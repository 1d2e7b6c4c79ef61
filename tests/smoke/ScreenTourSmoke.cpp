// Every screen of the game on the real desktop backend, reached as a player reaches it: the
// mouse and keys go in as SDL events. Each screen's picture is saved in the test's output
// folder for a person to look at, and must differ from the one before and not be one colour.
// Run under Xvfb (xvfb_smoke.sh).

#include <unistd.h>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "menu/ReplayViewer.h"
#include "menu/ReplaysPanel.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/services/Device.h"
#include "platform/services/ReplayShelf.h"
#include "rules/Reachable.h"
#include "tests/smoke/DesktopFixture.h"

namespace horde {
namespace {

class ScreenTourSmoke : public DesktopFixture {
 protected:
  ScreenTourSmoke() : DesktopFixture("screen") {}
  void SetUp() override {
    Device::SetReachabilityCheck([this] { return network; });
    OpenMenu();
  }
  void TearDown() override {
    DesktopFixture::TearDown();
    Device::SetReachabilityCheck(nullptr);
  }

  bool network = true;
};

TEST_F(ScreenTourSmoke, EveryScreenShowsAndDiffersFromTheOneBefore) {
  Shot("main");
  Click("MultiBtn");
  Shot("online");
  Click("Btn_MultiBack");
  Click("Btn_About");
  Shot("about");
  Click("Btn_AboutBack");
  Click("Btn_Options");
  Shot("options");
  Click("Btn_OptionsBack");
  Click("Btn_Edit");
  Shot("edit");
  Click("Btn_EditBack");
  network = false;
  Click("MultiBtn");
  Shot("error");
  Click("Btn_ErrorOk");

  Click("SingleBtn");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Game_Scene"; }));
  Frames(120);  // the fade back in
  Shot("match");
  // Without the mouse: the arrows frame a zombie of the player's, Enter selects it.
  Key(SDLK_DOWN);
  Key(SDLK_RETURN);
  Frames(10);
  Shot("keyboard_match");
  Click("PauseBtn");
  Shot("pause");
  Click("Btn_Settings");
  Shot("settings");
  Click("Btn_OptionsBack");
  Click("Btn_Resume");
  // A press held still on an own piece opens its bubble.
  PlayerSoldier* piece = SoldierManager::Instance()->LocalPlayerList().front().Get();
  const Vector3 p = piece->Object().Position();
  const Vector2 at = engine->GetCamera().WorldToScreen({p.x, p.y});
  Mouse(SDL_MOUSEBUTTONDOWN, at);
  ASSERT_TRUE(FramesUntil(120, [&] { return GameManager::Instance()->IsDescriptionOpen(); }));
  Shot("bubble");
  Mouse(SDL_MOUSEBUTTONUP, at);
  GameManager::Instance()->WinGame(Opposite(GameManager::Instance()->PcSide()));
  Shot("result");
}

// A match played by the mouse and left is kept; the Replays screen lists it and its viewer plays
// it move by move, shows the opponent's army as the player saw it and goes to the end.
class ReplayTourSmoke : public DesktopFixture {
 protected:
  ReplayTourSmoke() : DesktopFixture("replay") {}
  void SetUp() override {
    replays = std::filesystem::temp_directory_path() / ("horde-replay-tour-" + std::to_string(::getpid()));
    std::filesystem::remove_all(replays);
    ReplayShelf::UseFolder(replays.string());
    OpenMenu();
  }
  void TearDown() override {
    DesktopFixture::TearDown();
    ReplayShelf::WaitAll();
    ReplayShelf::UseFolder("");
    std::filesystem::remove_all(replays);
  }
  Vector2 ScreenOf(const Tile& tile) {
    const Vector3 p = tile.Position();
    return engine->GetCamera().WorldToScreen({p.x, p.y});
  }
  // The player's turn, a zombie of theirs pressed and then a tile it can walk to.
  bool PlayAWalk() {
    GameManager& match = *GameManager::Instance();
    TileManager& board = *TileManager::Instance();
    const GameSide local = Opposite(match.PcSide());
    if (!FramesUntil(1200,
                     [&] { return board.Match().Turn() == local && SoldierManager::Instance()->IsBoardAtRest(); }))
      return false;
    const rules::Position& position = board.Match().Position();
    for (int index = 0; index < rules::SQUARES; ++index) {
      const rules::Square from = rules::Square::OfIndex(index);
      if (!rules::CanSelect(position, from, local)) continue;
      for (rules::Square to : rules::Reachable(position, from))
        if (position.At(to).IsEmpty()) {
          Mouse(SDL_MOUSEBUTTONDOWN, ScreenOf(*board.TileAt(from.row, from.column)));
          Mouse(SDL_MOUSEBUTTONUP, ScreenOf(*board.TileAt(from.row, from.column)));
          Mouse(SDL_MOUSEBUTTONDOWN, ScreenOf(*board.TileAt(to.row, to.column)));
          Mouse(SDL_MOUSEBUTTONUP, ScreenOf(*board.TileAt(to.row, to.column)));
          return FramesUntil(600, [&] { return board.Match().Turn() != local; });
        }
    }
    return false;
  }

  std::filesystem::path replays;
};

TEST_F(ReplayTourSmoke, AFinishedMatchIsListedAndPlaysInTheViewer) {
  Click("SingleBtn");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Game_Scene"; }));
  Frames(120);
  for (int move = 0; move < 4; ++move) ASSERT_TRUE(PlayAWalk()) << "walk " << move;
  ASSERT_TRUE(FramesUntil(1200, [&] { return SoldierManager::Instance()->IsBoardAtRest(); }));
  // Left through the pause window: kept up to there, as "unfinished".
  Click("PauseBtn");
  Shot("pause");
  Click("Btn_Quit");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Main_Scene"; }));
  Frames(120);
  ReplayShelf::WaitAll();

  Click("Btn_Replays");
  ASSERT_TRUE(FramesUntil(600, [&] { return !FindObjectOfType<ReplaysPanel>()->IsReading(); }));
  const auto& entries = FindObjectOfType<ReplaysPanel>()->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].error, "");
  EXPECT_EQ(entries[0].result, "unfinished");
  Click("Btn_ReplayRow1");
  Shot("list");
  Click("Btn_ReplayWatch");
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Replay_Scene"; }));
  Frames(120);
  ReplayViewer& viewer = *FindObjectOfType<ReplayViewer>();
  ASSERT_GE(viewer.Moves(), 7);
  Shot("viewer_start");
  Click("Btn_ReplayStepForward");
  ASSERT_TRUE(FramesUntil(600, [&] { return !viewer.IsStepping(); }));
  Key(SDLK_RIGHT);
  ASSERT_TRUE(FramesUntil(600, [&] { return !viewer.IsStepping(); }));
  EXPECT_EQ(viewer.Shown(), 2);
  Shot("viewer_move_2");
  Click("Btn_ReplayHidden");
  EXPECT_TRUE(viewer.HidesUnseen());
  Shot("viewer_as_seen");
  Key(SDLK_END);
  EXPECT_EQ(viewer.Shown(), viewer.Moves());
  Shot("viewer_end");
  Key(SDLK_ESCAPE);
  ASSERT_TRUE(FramesUntil(600, [&] { return engine->ActiveSceneName() == "Main_Scene"; }));
  Frames(120);
  Shot("list_again");
}

}  // namespace
}  // namespace horde
