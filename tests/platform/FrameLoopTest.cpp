// What the frame loop does between the game's moves: a press held still keeps reaching the
// pressed object, an unchanged screen is not drawn again and the loop may sleep until the next
// thing is due, and a frame that must read the same either way is never mirrored.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widget.h"

namespace horde {
namespace {

struct Holder : ComponentOf<Holder> {
  int drags = 0;
  void OnPointerDrag(const PointerEvent&) override { ++drags; }
};

// A looping "Idle" of two frames that differ only in size.
std::shared_ptr<AnimationSet> PulsingBomb() {
  auto set = std::make_shared<AnimationSet>();
  AnimationFrame a, b;
  a.picture = "bomb";
  b.picture = "bomb";
  b.scale = {1.1f, 1.1f};
  set->states["Idle"].frames = {a, b};
  return set;
}

Sequence WaitThen(double seconds, bool& done) {
  co_await WaitSeconds(seconds);
  done = true;
}

TEST(FrameLoopTest, AHeldPressReachesThePressedObjectEveryFrameWithoutMoving) {
  HeadlessGame game;
  SceneObject& piece = game.GetEngine().CreateObject("Piece");
  piece.AddComponent<PolygonCollider>(PolygonCollider::Box(1, 1));
  auto& holder = piece.AddComponent<Holder>();
  game.PressWorld({0, 0});
  game.Advance(5);
  EXPECT_EQ(holder.drags, 5);
  game.ReleaseWorld({0, 0});
  game.Advance(3);
  EXPECT_EQ(holder.drags, 5) << "released: no more";
}

TEST(FrameLoopTest, AnUnchangedScreenIsNotDrawnAgainAndTheLoopSleepsUntilTheNextWait) {
  HeadlessGame game;
  Engine& engine = game.GetEngine();
  SceneObject& object = engine.CreateObject("Still");
  object.AddComponent<SpriteRenderer>().picture = "tile";
  game.Advance(5);
  const long presented = engine.PresentedFrames();
  game.Advance(10);
  EXPECT_EQ(engine.PresentedFrames(), presented) << "nothing changed";
  EXPECT_NEAR(engine.IdleSeconds(), 0.1, 1e-9) << "nothing due: the longest sleep";

  bool done = false;
  object.GetComponent<SpriteRenderer>()->StartSequence(WaitThen(0.12, done));
  game.Advance(4);
  EXPECT_NEAR(engine.IdleSeconds(), 0.12 - 4.0 / 60, 0.001) << "no later than the wait";
  // A change is drawn at once, and the frames after it are not idle yet.
  object.SetPosition({1, 0, 0});
  game.Advance();
  EXPECT_EQ(engine.PresentedFrames(), presented + 1);
  EXPECT_EQ(engine.IdleSeconds(), 0);
  // Frozen game time: no wait comes due, the loop sleeps its longest.
  engine.Time().timeScale = 0;
  game.Advance(4);
  EXPECT_NEAR(engine.IdleSeconds(), 0.1, 1e-9);
}

TEST(FrameLoopTest, AFrameThatMustNotMirrorIsDrawnUnmirroredOnAMirroredPiece) {
  HeadlessGame game;
  auto set = std::make_shared<AnimationSet>();
  AnimationFrame body, burst;
  body.picture = "bomb";
  burst.picture = "bomb_exploding";
  burst.mirrors = false;
  set->states["Idle"].frames = {body};
  set->states["Explode"].frames = {burst};
  SceneObject& bomb = game.GetEngine().CreateObject("Bomb");
  bomb.SetScale({-1, 1, 1});
  bomb.AddComponent<SpriteRenderer>().picture = "bomb";
  auto& animator = bomb.AddComponent<Animator>(set);
  game.Advance();
  ASSERT_EQ(game.Backend().lastFrame.world.size(), 1u);
  EXPECT_TRUE(game.Backend().lastFrame.world[0].flipX);
  animator.Play("Explode");
  game.Advance();
  EXPECT_EQ(game.Backend().lastFrame.world[0].picture, "bomb_exploding");
  EXPECT_FALSE(game.Backend().lastFrame.world[0].flipX);
}

TEST(FrameLoopTest, AnOpaquePanelOverTheWholeCanvasHidesTheWorldAndItsAnimations) {
  HeadlessGame game;
  Engine& engine = game.GetEngine();
  auto set = PulsingBomb();
  SceneObject& bomb = engine.CreateObject("Bomb");
  bomb.AddComponent<SpriteRenderer>().picture = "bomb";
  bomb.AddComponent<Animator>(set);
  auto& backdrop = engine.CreateObject("Backdrop").AddComponent<Panel>();
  backdrop.rect = {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};
  game.Advance(4);
  EXPECT_FALSE(game.Backend().lastFrame.world.empty()) << "a see-through panel hides nothing";
  EXPECT_LT(engine.IdleSeconds(), 0.1) << "the next animation frame is due first";
  backdrop.opaque = true;
  game.Advance(4);
  EXPECT_TRUE(game.Backend().lastFrame.world.empty());
  EXPECT_NEAR(engine.IdleSeconds(), 0.1, 1e-9);
}

TEST(FrameLoopTest, IdlingPiecesTurnTheirFramesTogetherAndAHeldLoopIsNotDrawnAgain) {
  HeadlessGame game;  // 60 frames a second
  Engine& engine = game.GetEngine();
  auto set = PulsingBomb();
  set->states["Idle"].framesPerSecond = 4;
  std::vector<Animator*> pieces;
  // Pieces that began to idle at different moments, as pieces do after their walks.
  for (int i = 0; i < 3; ++i) {
    SceneObject& piece = engine.CreateObject("Piece" + std::to_string(i));
    piece.AddComponent<SpriteRenderer>().picture = "bomb";
    pieces.push_back(&piece.AddComponent<Animator>(set));
    game.Advance(1 + 5 * i);
  }
  game.Advance(2);
  const double next = pieces.front()->SecondsToNextFrame();
  for (Animator* piece : pieces) EXPECT_NEAR(piece->SecondsToNextFrame(), next, 1e-6) << "one beat for all";
  // So a second of idling is four draws, however many pieces idle.
  const long before = engine.PresentedFrames();
  game.AdvanceSeconds(1);
  EXPECT_LE(engine.PresentedFrames() - before, 5);

  Animator::loopsHeld = true;
  game.Advance(2);
  for (Animator* piece : pieces) {
    EXPECT_EQ(piece->CurrentFrame(), &set->states["Idle"].frames.front()) << "held on the first frame";
    EXPECT_EQ(piece->SecondsToNextFrame(), -1);
  }
  const long held = engine.PresentedFrames();
  game.AdvanceSeconds(1);
  EXPECT_EQ(engine.PresentedFrames(), held) << "a held board is not drawn again";
  Animator::loopsHeld = false;
}

}  // namespace
}  // namespace horde
