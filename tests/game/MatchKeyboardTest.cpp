// A match played from the keyboard: the arrows move a frame over the board as the player sees
// it, Enter presses what lies under the frame (a zombie, then a lit tile), Escape drops the
// selection before it pauses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MatchFixture.h"
#include "match/MatchKeyboard.h"
#include "platform/input/Input.h"
#include "platform/ui/Camera.h"

namespace horde {
namespace {

class MatchKeyboardTest : public MatchFixture {
 protected:
  void SetUp() override {
    drawFrames = true;  // the selection ring is drawn only for a player who watches
    ASSERT_TRUE(StartMatchWhere([&] { return GameManager::CURRENT_TURN == LocalSide(); }));
  }
  MatchKeyboard& Keys() { return *FindObjectOfType<MatchKeyboard>(); }
  Image& Frame() { return *Keys().Object().GetComponent<Image>(); }
  Vector2 CanvasOf(const Tile& tile) {
    const Vector3 at = tile.Position();
    return game->GetEngine().GetCamera().WorldToCanvas({at.x, at.y});
  }
  Zombie* Selected() {
    Zombie* zombie = Soldiers().SelectedPlayer();
    return zombie && zombie->IsGridMarked() ? zombie : nullptr;
  }
  /// Walks the frame to `tile` with the arrows, as a player looking at the screen would.
  void WalkTo(const Tile& tile) {
    for (int step = 0; step < Globals::ROWS + Globals::COLUMNS && Keys().CursorTile() != &tile; ++step) {
      const Vector2 from = CanvasOf(*Keys().CursorTile()), to = CanvasOf(tile);
      if (std::fabs(to.x - from.x) > 1)
        game->PressKey(to.x > from.x ? Key::Right : Key::Left);
      else
        game->PressKey(to.y > from.y ? Key::Down : Key::Up);
    }
    ASSERT_EQ(Keys().CursorTile(), &tile);
  }
  /// A zombie of the player's with a lit tile to step to once selected, and that tile.
  std::pair<Zombie*, Tile*> MovableZombie() {
    for (auto& piece : Soldiers().LocalPlayerList()) {
      auto* zombie = dynamic_cast<Zombie*>(piece.Get());
      if (!zombie) continue;
      for (Tile* tile : TileManager::Instance()->GetClosestTiles(*zombie->CurrentTile(), *zombie))
        if (!tile->Soldier()) return {zombie, tile};
    }
    return {nullptr, nullptr};
  }
};

TEST_F(MatchKeyboardTest, AZombieIsSelectedAndSteppedWithTheArrowsAndEnter) {
  EXPECT_FALSE(Frame().Enabled()) << "no frame until an arrow is pressed";
  game->PressKey(Key::Down);
  ASSERT_NE(Keys().CursorTile(), nullptr);
  EXPECT_TRUE(Frame().Enabled());
  auto* first = dynamic_cast<Zombie*>(Keys().CursorTile()->Soldier());
  ASSERT_NE(first, nullptr) << "the first arrow frames one of the player's zombies";
  EXPECT_EQ(first->CurrentSide(), LocalSide());
  const Rect frame = Frame().CanvasRect();
  const Vector2 centre = CanvasOf(*Keys().CursorTile());
  EXPECT_NEAR(frame.x + frame.w / 2, centre.x, 1);
  EXPECT_NEAR(frame.y + frame.h / 2, centre.y, 1);

  auto [zombie, target] = MovableZombie();
  ASSERT_NE(zombie, nullptr);
  WalkTo(*zombie->CurrentTile());
  game->PressKey(Key::Enter);
  ASSERT_EQ(Selected(), zombie);
  EXPECT_TRUE(target->IsReadyToStep());
  WalkTo(*target);
  game->PressKey(Key::Enter);
  EXPECT_EQ(zombie->CurrentTile(), target) << "the step a click on the lit tile makes";
  EXPECT_EQ(GameManager::CURRENT_TURN, Opposite(LocalSide()));
}

TEST_F(MatchKeyboardTest, TheArrowsFollowTheScreenAndStopAtTheBoardsEdge) {
  game->PressKey(Key::Up);
  ASSERT_NE(Keys().CursorTile(), nullptr);
  struct Case {
    Key key;
    int dx, dy;  // the way the frame moves on the screen
  };
  for (const Case& c : {Case{Key::Right, 1, 0}, Case{Key::Left, -1, 0}, Case{Key::Down, 0, 1}, Case{Key::Up, 0, -1}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    // To the edge in this direction, one tile per press, then no further.
    for (int press = 0; press < Globals::COLUMNS + 1; ++press) {
      Tile* before = Keys().CursorTile();
      game->PressKey(c.key);
      Tile* after = Keys().CursorTile();
      const Vector2 moved = CanvasOf(*after) - CanvasOf(*before);
      if (after == before) break;
      EXPECT_EQ(std::abs(after->Row() - before->Row()) + std::abs(after->Column() - before->Column()), 1);
      EXPECT_GT(moved.x * c.dx + moved.y * c.dy, 0) << "the way the arrow points";
    }
    Tile* edge = Keys().CursorTile();
    const bool atEdge = c.dx > 0 || c.dx < 0 ? (edge->Column() == 0 || edge->Column() == Globals::COLUMNS - 1)
                                             : (edge->Row() == 0 || edge->Row() == Globals::ROWS - 1);
    EXPECT_TRUE(atEdge);
  }
}

TEST_F(MatchKeyboardTest, EscapeDropsTheSelectionThenPauses) {
  auto [zombie, target] = MovableZombie();
  ASSERT_NE(zombie, nullptr);
  game->PressKey(Key::Up);
  WalkTo(*zombie->CurrentTile());
  game->PressKey(Key::Enter);
  ASSERT_EQ(Selected(), zombie);
  game->Advance();
  EXPECT_TRUE(IsShown("SelectionRing"));
  game->PressKey(Key::Escape);
  game->Advance();
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_FALSE(target->IsReadyToStep()) << "its tiles go dark";
  EXPECT_FALSE(IsShown("SelectionRing"));
  EXPECT_FALSE(Manager().IsPaused()) << "the first Escape only drops the selection";
  game->PressKey(Key::Escape);
  EXPECT_TRUE(Manager().IsPaused());
  // While paused the arrows and Enter leave the board alone.
  Tile* framed = Keys().CursorTile();
  game->PressKey(Key::Left);
  EXPECT_EQ(Keys().CursorTile(), framed);
  game->PressKey(Key::Escape);
  EXPECT_FALSE(Manager().IsPaused());
}

TEST_F(MatchKeyboardTest, TheFrameGoesWhenTheMatchIsDecided) {
  game->PressKey(Key::Right);
  ASSERT_TRUE(Frame().Enabled());
  Manager().WinGame(LocalSide());
  game->Advance();
  EXPECT_FALSE(Frame().Enabled());
}

}  // namespace
}  // namespace horde
