// The Replays screen and its viewer, driven as a player drives them: a kept match listed with
// its opponent, result and length (and a broken file as broken), watched move by move forward
// to its end and back to its start by the buttons and the arrow keys with the board equal to
// the rules' position at every step, fights jumped to (and cut short), play on by itself, the
// opponent's pieces shown or hidden, the slider, Escape back to the list; and a replay
// exported to the armies folder (a second export gets a name of its own) and imported back,
// a broken one refused with its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "menu/ReplayLibrary.h"
#include "menu/ReplayViewer.h"
#include "menu/ReplaysPanel.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/ReplayShelf.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"
#include "sim/MatchRunner.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/sim/DefaultArmy.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

// The date is later than that of the broken file one test adds, which puts this match in row 1 and
// the broken one in row 2.
constexpr const char* KEPT = "2027-01-01T01-20-00Z Computer.replay";
// Frames a scene switch or a move played out may take, far above what they need.
constexpr int FRAME_LIMIT = 20000;

// Read as binary, so that exported copies are compared byte for byte.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Plays and keeps one real match, then runs the game on it. The same file is also loaded straight
// through the library, and its checked positions are the measure the board is held against.
class ReplayViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const MatchResult match =
        PlayMatch(DefaultArmy(), 3, StandInPlay::Forward, false, AssetsFolder::Find(), computer::Level::Easy, {}, true);
    ASSERT_FALSE(match.replay.empty());
    fs::create_directories(Replays());
    // The file is in place before the game starts and before any list is read.
    std::ofstream(Replays() / KEPT, std::ios::binary) << match.replay;
    ReplayShelf::UseFolder(Replays().string());
    RegisterGameComponents();
    game = std::make_unique<HeadlessGame>();
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance(2);
    // Load answers with the reason for a refusal, so an empty answer means it was read. It needs
    // the piece catalogue of SoldierManager, hence the scene is loaded first.
    ASSERT_EQ(ReplayLibrary::Load((Replays() / KEPT).string(), SoldierManager::Instance()->Catalog(), replay, checked),
              "");
    moves = replay.Moves();
    // The tests below step, jump and play on for several moves, which a very short match would not
    // allow.
    ASSERT_GT(moves, 10);
  }
  void TearDown() override {
    // The game goes first, while the folders and environment it was started with still exist; the
    // members holding those are destroyed after TearDown.
    game.reset();
    ReplayShelf::UseFolder("");
  }

  // Both paths lie under the XDG_DATA_HOME set below. The armies folder is never handed to the
  // game, so the export test also depends on the game working out this same path.
  fs::path Replays() const { return data.Path() / "data" / "hidden-horde" / "replays"; }
  fs::path Armies() const { return data.Path() / "data" / "hidden-horde" / "armies"; }
  SceneObject* Element(const std::string& name) { return Globals::Instance()->StageObject(name); }
  std::string TextOf(const std::string& name) { return Element(name)->GetComponent<Text>()->GetText(); }
  std::string RowText(int row) {
    // Gives the first child that has a text, or an empty string when the row has none.
    for (SceneObject* child : Element("Btn_ReplayRow" + std::to_string(row))->Children())
      if (auto* label = child->GetComponent<Text>()) return label->GetText();
    return "";
  }
  // The row whose text begins with `start` (1 is the first), 0 when none does.
  int RowOf(const std::string& start) {
    // Rows are numbered from 1, as in the buttons' names, which leaves 0 free to mean not found.
    for (int row = 1; row <= 8; ++row)
      if (RowText(row).rfind(start, 0) == 0) return row;
    return 0;
  }
  // A failed ASSERT in a helper leaves the helper only, not the test that called it; the long
  // loops therefore look at HasFailure themselves.
  void Press(const std::string& button) { ASSERT_TRUE(game->ClickWidget(button)) << button; }
  // The condition is looked at before each frame, so nothing advances when it already holds. After
  // FRAME_LIMIT frames the wait ends as a failure naming `what`, instead of hanging.
  template <class Done>
  void AdvanceUntil(Done done, const char* what) {
    for (int frame = 0; frame < FRAME_LIMIT && !done(); ++frame) game->Advance();
    ASSERT_TRUE(done()) << what;
  }
  // Looked up anew at each call, because going to the viewer and back changes the scene. It must
  // be called only while the panel exists.
  ReplaysPanel& Panel() { return *FindObjectOfType<ReplaysPanel>(); }
  void OpenList() {
    Press("Btn_Replays");
    // The list is filled over some frames, so its entries are not looked at until reading has
    // ended.
    AdvanceUntil([&] { return !Panel().IsReading(); }, "the list is read");
  }
  // The reference is good only while the viewer exists; after Escape it must not be used again.
  ReplayViewer& OpenViewer() {
    AdvanceUntil([] { return FindObjectOfType<ReplayViewer>() != nullptr; }, "the viewer opens");
    game->Advance(2);
    return *FindObjectOfType<ReplayViewer>();
  }
  // Returns at once when no step is under way, so a key press needs a frame of its own before this
  // wait.
  void AwaitRest(ReplayViewer& viewer) {
    AdvanceUntil([&] { return !viewer.IsStepping(); }, "the move is played out");
  }
  // Every tile of the board holds what the position holds there, and nothing else stands on it.
  void ExpectBoard(const rules::Position& position, int move) {
    SCOPED_TRACE("after move " + std::to_string(move));
    TileManager& board = *TileManager::Instance();
    // The match position is compared as a whole; the loop below then checks that the pieces on the
    // tiles agree with it.
    EXPECT_EQ(board.Match().Position(), position) << "the match position";
    int pieces = 0;
    for (int index = 0; index < rules::SQUARES; ++index) {
      const rules::Square square = rules::Square::OfIndex(index);
      const rules::Cell want = position.At(index);
      PlayerSoldier* piece = board.TileAt(square.row, square.column)->Soldier();
      if (want.IsEmpty()) {
        EXPECT_EQ(piece, nullptr) << int{square.row} << "," << int{square.column};
        continue;
      }
      ++pieces;
      ASSERT_NE(piece, nullptr) << int{square.row} << "," << int{square.column};
      // The piece is turned back into a rules cell, so kind, rank and side are compared in the
      // rules' own terms.
      const rules::Cell shown = CellOfPiece(*piece);
      EXPECT_EQ(shown.Kind(), want.Kind()) << int{square.row} << "," << int{square.column};
      EXPECT_EQ(shown.Rank(), want.Rank()) << int{square.row} << "," << int{square.column};
      EXPECT_EQ(shown.Side(), want.Side()) << int{square.row} << "," << int{square.column};
    }
    // Counts the pieces of both armies that are not about to be destroyed. More of them than
    // filled tiles means a taken piece was left behind or one stands outside the board.
    int standing = 0;
    for (auto* list : {&SoldierManager::Instance()->LocalPlayerList(), &SoldierManager::Instance()->EnemyList()})
      for (auto& entry : *list) standing += entry && !entry->Object().IsDestroyRequested();
    EXPECT_EQ(standing, pieces) << "no piece stands off its tile";
  }

  // The order of these members matters: the folder is made before the two variables that point
  // into it, and they are undone in reverse, the folder last.
  ScratchFolder data;
  ScopedEnvironment dataHome{"XDG_DATA_HOME", (data.Path() / "data").string()};
  ScopedEnvironment configHome{"XDG_CONFIG_HOME", (data.Path() / "config").string()};
  std::unique_ptr<HeadlessGame> game;
  rules::Replay replay;
  // positions[n] is the position after n moves: index 0 is the start, and the last one belongs to
  // the last move.
  rules::CheckedReplay checked;
  int moves = 0;
};

TEST_F(ReplayViewerTest, AKeptMatchPlaysForwardToItsEndAndBackToItsStartByButtonsAndKeys) {
  // Two header lines with no moves and no end: enough to be listed, not enough to be a replay.
  std::ofstream(Replays() / "2026-12-31T10-00-00Z Bob.replay") << "horde-replay 1\nmode single\n";
  OpenList();
  ASSERT_EQ(Panel().Entries().size(), 2u);
  EXPECT_NE(RowText(1).find("Computer (easy)"), std::string::npos) << RowText(1);
  EXPECT_NE(RowText(1).find(std::to_string(moves) + " moves"), std::string::npos) << RowText(1);
  EXPECT_NE(RowText(2).find("broken: line"), std::string::npos) << "the older, broken file: " << RowText(2);
  Press("Btn_ReplayRow2");
  Press("Btn_ReplayWatch");
  game->Advance(3);
  EXPECT_EQ(FindObjectOfType<ReplayViewer>(), nullptr) << "a broken replay is not opened";
  EXPECT_NE(Panel().Notice().find("line"), std::string::npos) << Panel().Notice();

  Press("Btn_ReplayRow1");
  Press("Btn_ReplayWatch");
  ReplayViewer& viewer = OpenViewer();
  ASSERT_EQ(viewer.Moves(), moves);
  ExpectBoard(checked.positions[0], 0);
  Press("Btn_ReplaySpeed");  // 4x: the same moves in fewer frames
  // Odd moves go by the button and even ones by the arrow key, so both controls are tried along
  // the whole match.
  for (int move = 1; move <= moves; ++move) {
    if (move % 2)
      Press("Btn_ReplayStepForward");
    else
      game->PressKey(Key::Right);
    game->Advance();
    AwaitRest(viewer);
    ASSERT_EQ(viewer.Shown(), move);
    EXPECT_EQ(TextOf("Txt_ReplayMove"), "Move " + std::to_string(move) + " of " + std::to_string(moves));
    EXPECT_FALSE(TextOf("Txt_ReplayEvent").empty());
    ExpectBoard(checked.positions[static_cast<std::size_t>(move)], move);
    // Stops at the first wrong board; the moves after it would repeat the same failure.
    if (HasFailure()) return;
  }
  EXPECT_FALSE(TextOf("Txt_ReplayEnd").empty()) << "the end in words";
  Press("Btn_ReplayStepForward");
  EXPECT_EQ(viewer.Shown(), moves) << "nothing past the end";
  for (int move = moves - 1; move >= 0; --move) {
    if (move % 2)
      Press("Btn_ReplayStepBack");
    else
      game->PressKey(Key::Left);
    // One frame is enough here: a step back shows the earlier position at once, with no move to
    // play out.
    game->Advance();
    ASSERT_EQ(viewer.Shown(), move);
    ExpectBoard(checked.positions[static_cast<std::size_t>(move)], move);
    if (HasFailure()) return;
  }

  // The slider, over the whole match.
  Element("Slider_ReplayMove")->GetComponent<Slider>()->SetValue(static_cast<float>(moves / 2));
  game->Advance();
  // Whole-number division: with 41 moves the slider is set to 20 and the board must show move 20.
  EXPECT_EQ(viewer.Shown(), moves / 2);
  ExpectBoard(checked.positions[static_cast<std::size_t>(moves / 2)], moves / 2);

  game->PressKey(Key::Escape);
  AdvanceUntil(
      [&] {
        // The panel does not exist until the list's scene is back, so it is looked up with a null
        // check here and not through Panel().
        auto* panel = FindObjectOfType<ReplaysPanel>();
        return panel && !panel->IsReading() && !panel->Entries().empty();
      },
      "Escape goes back to the list");
  EXPECT_TRUE(Element("ScreenReplays")->ActiveInHierarchy());
  EXPECT_EQ(Panel().Entries().size(), 2u);
}

TEST_F(ReplayViewerTest, FightsAreJumpedToAndTheOpponentsPiecesHiddenUntilRevealed) {
  OpenList();
  Press("Btn_ReplayRow1");
  Press("Btn_ReplayWatch");
  ReplayViewer& viewer = OpenViewer();
  Press("Btn_ReplaySpeed");
  // Taking the flag also has an outcome text but is not a fight, so that text is left out.
  std::vector<int> fights;
  for (int move = 1; move <= moves; ++move)
    if (!viewer.OutcomeText(move).empty() && viewer.OutcomeText(move) != "The flag is taken") fights.push_back(move);
  // The step back to the previous fight below needs a last but one entry.
  ASSERT_GE(fights.size(), 2u);
  for (int fight : fights) {
    // Starting from move 0, each press must stop at the next fight in the list, with none passed
    // over.
    game->PressKey(Key::Up);
    game->Advance();
    AwaitRest(viewer);
    ASSERT_EQ(viewer.Shown(), fight);
    ExpectBoard(checked.positions[static_cast<std::size_t>(fight)], fight);
  }
  Press("Btn_ReplayPreviousFight");
  AwaitRest(viewer);
  EXPECT_EQ(viewer.Shown(), fights[fights.size() - 2]);

  // A fight cut short: back in the middle of it shows the position before it, and nothing of
  // the cut move lands on that board later; forward in the middle finishes it at once and
  // plays the next move.
  const int fight = fights.front();
  // The second half of this part goes on to the move after the fight, so there must be one.
  ASSERT_LT(fight, moves);
  Element("Slider_ReplayMove")->GetComponent<Slider>()->SetValue(static_cast<float>(fight - 1));
  game->Advance();
  Press("Btn_ReplayStepForward");
  game->Advance(20);
  // Makes sure the fight is still being played after 20 frames; otherwise nothing would be cut
  // short. With the fight at move 12, back from here must give 11, and a second forward must give
  // 13.
  ASSERT_TRUE(viewer.IsStepping());
  Press("Btn_ReplayStepBack");
  game->Advance(200);
  EXPECT_EQ(viewer.Shown(), fight - 1);
  ExpectBoard(checked.positions[static_cast<std::size_t>(fight - 1)], fight - 1);
  Press("Btn_ReplayStepForward");
  game->Advance(20);
  ASSERT_TRUE(viewer.IsStepping());
  Press("Btn_ReplayStepForward");
  AwaitRest(viewer);
  EXPECT_EQ(viewer.Shown(), fight + 1);
  ExpectBoard(checked.positions[static_cast<std::size_t>(fight + 1)], fight + 1);

  // As the player saw it: the computer's pieces not yet revealed are concealed, the rest shown.
  auto concealed = [] {
    int hidden = 0;
    // Each comparison adds 0 or 1, and empty entries add nothing.
    for (auto& entry : SoldierManager::Instance()->EnemyList()) hidden += entry && entry->IsHidden();
    for (auto& entry : SoldierManager::Instance()->LocalPlayerList()) hidden += entry && entry->IsHidden();
    return hidden;
  };
  EXPECT_EQ(concealed(), 0) << "both armies shown";
  Press("Btn_ReplayHidden");
  const rules::Position& position = viewer.ShownPosition();
  int unrevealed = 0;
  for (int index = 0; index < rules::SQUARES; ++index) {
    const rules::Cell cell = position.At(index);
    // Counts from the rules' position, not from the pieces: filled, not revealed, and not on the
    // side the replay was recorded for.
    unrevealed += !cell.IsEmpty() && !cell.IsRevealed() && cell.Side() != replay.player;
  }
  // With nothing unrevealed, the comparison after this would hold even if the button did nothing.
  EXPECT_GT(unrevealed, 0);
  // `concealed` counts both armies, so a piece of the player's own that was hidden as well would
  // make the number too high.
  EXPECT_EQ(concealed(), unrevealed);
  EXPECT_EQ(TextOf("Btn_ReplayHidden_Label"), "As seen");
  Press("Btn_ReplayHidden");
  EXPECT_EQ(concealed(), 0);

  // Play goes on by itself (Space stops it) and stops at the end.
  game->PressKey(Key::Home);
  game->Advance();
  EXPECT_EQ(viewer.Shown(), 0);
  Press("Btn_ReplayPlay");
  // Three moves after a single press show that play goes on past its first move.
  AdvanceUntil([&] { return viewer.Shown() >= 3; }, "it plays on");
  game->PressKey(Key::Space);
  game->Advance();
  EXPECT_FALSE(viewer.IsPlaying());
  // A move under way when play is stopped may still be finished, so the count to hold against is
  // read after it has come to rest.
  AwaitRest(viewer);
  const int stopped = viewer.Shown();
  game->Advance(300);
  EXPECT_EQ(viewer.Shown(), stopped) << "stopped";
  game->PressKey(Key::Space);
  // Play must switch itself off at the last move; no key is pressed for it.
  AdvanceUntil([&] { return !viewer.IsPlaying(); }, "it plays to the end");
  EXPECT_EQ(viewer.Shown(), moves);
  AwaitRest(viewer);
  ExpectBoard(checked.positions.back(), moves);
}

TEST_F(ReplayViewerTest, AReplayIsExportedToTheArmiesFolderAndImportedBackAndABrokenOneSaysWhy) {
  OpenList();
  Press("Btn_ReplayExport");
  // No row is chosen yet, so the export is turned down with a hint.
  EXPECT_EQ(Panel().Notice(), "Choose a replay in the list first");
  Press("Btn_ReplayRow1");
  Press("Btn_ReplayExport");
  EXPECT_EQ(Panel().Notice(), std::string("Exported to the armies folder as ") + KEPT);
  Press("Btn_ReplayExport");
  // The number goes before the extension, so the second copy still ends in .replay.
  const std::string second = "2027-01-01T01-20-00Z Computer-2.replay";
  EXPECT_EQ(Panel().Notice(), "Exported to the armies folder as " + second) << "never over the first";
  EXPECT_EQ(FileText(Armies() / KEPT), FileText(Replays() / KEPT));
  EXPECT_EQ(FileText(Armies() / second), FileText(Replays() / KEPT));

  std::string broken = FileText(Replays() / KEPT);
  // Both words are six characters long with their spaces, so one record's name changes and the
  // rest of the file stays as it was.
  broken.replace(broken.find(" move "), 6, " mave ");
  std::ofstream(Armies() / "broken.replay", std::ios::binary) << broken;
  Press("Btn_ReplayImport");
  AdvanceUntil([&] { return !Panel().IsReading(); }, "the files are read");
  ASSERT_TRUE(Panel().ShowsFiles());
  // The two exported copies and the broken file.
  ASSERT_EQ(Panel().Entries().size(), 3u);
  EXPECT_TRUE(Element("TitleReplayFiles")->ActiveInHierarchy());
  // The row is found by its text, so the test does not depend on the order of the files.
  const int brokenRow = RowOf("broken.replay");
  ASSERT_GT(brokenRow, 0);
  EXPECT_EQ(RowText(brokenRow).rfind("broken.replay  broken: line ", 0), 0u) << RowText(brokenRow);
  // In the list of files a press on the row is enough, without the Watch button; a broken file
  // gives its reason and opens nothing.
  Press("Btn_ReplayRow" + std::to_string(brokenRow));
  game->Advance(3);
  EXPECT_EQ(FindObjectOfType<ReplayViewer>(), nullptr);
  EXPECT_EQ(Panel().Notice().rfind("broken.replay: line ", 0), 0u) << Panel().Notice();

  Press("Btn_ReplayRow" + std::to_string(RowOf(second)));
  ReplayViewer& viewer = OpenViewer();
  EXPECT_EQ(viewer.Moves(), moves);
  EXPECT_EQ(TextOf("TitleReplay"), "Replay " + second);
}

}  // namespace
}  // namespace horde
