// The runtime behaviour the game relies on: deferred destroy and absent references, sequences
// in game time, fixed steps, contact reports, the point query and the pointer path.

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Camera.h"

namespace horde {
namespace {

// Probe that counts the hooks it receives, so tests can compare numbers. Update and FixedUpdate
// are requested through WantHooks; the other overrides are counted without being named there.
struct Counter : ComponentOf<Counter> {
  Counter() { WantHooks(HookUpdate | HookFixedUpdate); }
  int awakes = 0, starts = 0, updates = 0, fixedSteps = 0, contacts = 0, destroys = 0, presses = 0, releases = 0;
  std::string lastContact;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedSteps; }
  void OnContactStart(PolygonCollider& other) override {
    ++contacts;
    lastContact = other.Object().Name();
  }
  void OnPointerDown(const PointerEvent&) override { ++presses; }
  void OnPointerUp(const PointerEvent&) override { ++releases; }
  void OnDestroy() override { ++destroys; }
};

class RuntimeTest : public ::testing::Test {
 protected:
  HeadlessGame game;
  // Refers into game, which therefore has to be declared first.
  Engine& engine = game.GetEngine();

  // Puts a box collider, a sprite and a Counter on one object. The sprite is there for its
  // sortingOrder, which decides which of several overlapping shapes is topmost.
  SceneObject& Shape(const std::string& name, Vector2 at, bool trigger, int order = 0) {
    SceneObject& object = engine.CreateObject(name);
    object.SetPosition({at.x, at.y, 0});
    object.AddComponent<SpriteRenderer>().sortingOrder = order;
    auto& collider = object.AddComponent<PolygonCollider>(PolygonCollider::Box(1, 1));
    collider.SetTrigger(trigger);
    object.AddComponent<Counter>();
    return object;
  }
};

TEST_F(RuntimeTest, DestroyHappensAtTheEndOfTheFrameAndReferencesThenReadAbsent) {
  SceneObject& parent = engine.CreateObject("Parent");
  SceneObject& child = engine.CreateObject("Child", "Zombie", &parent);
  auto& counter = child.AddComponent<Counter>();
  Ref<SceneObject> parentRef(&parent), childRef(&child);
  Ref<Counter> counterRef(&counter);

  // Only the parent is named, but the child and its component go with it. The tag search skips the
  // child at once, while the references stay valid until the frame has ended.
  Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_EQ(FindWithTag("Zombie"), nullptr) << "but no longer found";
  game.Advance();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(counterRef);
}

TEST_F(RuntimeTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject& object = engine.CreateObject("Holder");
  Ref<Counter> counter(&object.AddComponent<Counter>());
  DestroyComponent(*counter);
  game.Advance();
  EXPECT_FALSE(counter);
  EXPECT_EQ(object.GetComponent<Counter>(), nullptr);
  EXPECT_EQ(engine.Find("Holder"), &object);
}

TEST_F(RuntimeTest, HooksRunInOrderAndOnlyWhileActive) {
  SceneObject& object = engine.CreateObject("Hooks");
  auto& counter = object.AddComponent<Counter>();
  // Awake runs inside AddComponent, whereas Start waits for the first frame. Three frames
  // therefore give one start and three updates.
  EXPECT_EQ(counter.awakes, 1);
  EXPECT_EQ(counter.starts, 0);
  game.Advance(3);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_EQ(counter.updates, 3);
  object.SetActive(false);
  game.Advance(2);
  EXPECT_EQ(counter.updates, 3);
  EXPECT_EQ(engine.FindObjectOfType<Counter>(), nullptr);
}

TEST_F(RuntimeTest, InstantiateCopiesComponentsAndWakesTheCopyOnly) {
  SceneObject& original = engine.CreateTemplate("Template", "Zombie");
  original.AddComponent<Counter>();
  engine.CreateTemplate("Part", "Untagged", &original).AddComponent<Counter>();
  EXPECT_EQ(original.GetComponent<Counter>()->awakes, 0) << "templates never run";
  EXPECT_EQ(FindWithTag("Zombie"), nullptr);

  // The copy wakes once for itself and once for its child, each on its own Counter; the template's
  // count was still 0 before.
  SceneObject& copy = Instantiate(*FindTemplate("Template"));
  EXPECT_FALSE(copy.IsTemplate());
  EXPECT_EQ(copy.GetComponent<Counter>()->awakes, 1);
  ASSERT_EQ(copy.Children().size(), 1u);
  EXPECT_EQ(copy.Children()[0]->GetComponent<Counter>()->awakes, 1);
  EXPECT_EQ(FindWithTag("Zombie"), &copy);
}

// The vector is held by reference across the waits, so it must outlive the sequence or the
// sequence must be stopped first.
Sequence WaitTwice(std::vector<double>& wokeAt, double seconds) {
  co_await WaitSeconds(seconds);
  wokeAt.push_back(Time().time);
  co_await WaitSeconds(seconds);
  wokeAt.push_back(Time().time);
}

Sequence Outer(std::vector<double>& wokeAt, bool& finished) {
  // Awaiting a sequence suspends this one until the inner one has ended, here after both of its
  // waits.
  co_await WaitTwice(wokeAt, 0.5);
  co_await NextFrame();
  finished = true;
}

TEST_F(RuntimeTest, SequencesWaitInGameTimeFrozenByTimeScaleZero) {
  game.Backend().frameSeconds = 0.1;
  SceneObject& owner = engine.CreateObject("Owner");
  auto& counter = owner.AddComponent<Counter>();
  std::vector<double> wokeAt;
  counter.StartSequence(WaitTwice(wokeAt, 1.0));
  // Five frames of 0.1 s use up half of the 1.0 s wait. The 50 frozen frames would be 5 s if they
  // counted, and the six after them bring game time to about 1.1 s, just past the first wake.
  game.Advance(5);
  Time().timeScale = 0;
  game.Advance(50);
  EXPECT_TRUE(wokeAt.empty()) << "frozen halfway through the first wait";
  Time().timeScale = 1;
  game.Advance(6);
  ASSERT_EQ(wokeAt.size(), 1u);
  // A wait can only end on a frame, so it may be late by up to one frame of 0.1 s; the tolerance
  // adds a little for rounding.
  EXPECT_NEAR(wokeAt[0], 1.0, 0.11);
  game.Advance(10);
  ASSERT_EQ(wokeAt.size(), 2u);
  EXPECT_NEAR(wokeAt[1] - wokeAt[0], 1.0, 0.11);
}

TEST_F(RuntimeTest, NestedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
  game.Backend().frameSeconds = 0.1;
  auto& counter = engine.CreateObject("Owner").AddComponent<Counter>();
  std::vector<double> wokeAt;
  bool finished = false;
  counter.StartSequence(Outer(wokeAt, finished));
  // The inner waits end near 0.5 s and 1.0 s, so one has passed at 0.75 s and both at 1.05 s. The
  // two frames after that cover the outer NextFrame.
  game.AdvanceSeconds(0.75);
  EXPECT_EQ(wokeAt.size(), 1u);
  EXPECT_FALSE(finished);
  game.AdvanceSeconds(0.3);
  EXPECT_EQ(wokeAt.size(), 2u);
  game.Advance(2);
  EXPECT_TRUE(finished);
  EXPECT_EQ(engine.Sequences().Count(), 0);
}

TEST_F(RuntimeTest, StopAllAndDestroyEndAnObjectsSequences) {
  SceneObject& first = engine.CreateObject("First");
  SceneObject& second = engine.CreateObject("Second");
  auto& a = first.AddComponent<Counter>();
  auto& b = second.AddComponent<Counter>();
  std::vector<double> wokeA, wokeB;
  a.StartSequence(WaitTwice(wokeA, 0.2));
  a.StartSequence(WaitTwice(wokeA, 0.3));
  b.StartSequence(WaitTwice(wokeB, 0.2));
  EXPECT_EQ(engine.Sequences().CountOf(&first), 2);
  // Stops both sequences on the first object and leaves the one on the second, which is ended by
  // destroying its owner instead.
  a.StopAllSequences();
  EXPECT_EQ(engine.Sequences().CountOf(&first), 0);
  EXPECT_EQ(engine.Sequences().CountOf(&second), 1);
  Destroy(second);
  // One second is longer than any of the waits, so a sequence that was still alive would have
  // written its wake time.
  game.AdvanceSeconds(1);
  EXPECT_TRUE(wokeA.empty());
  EXPECT_TRUE(wokeB.empty());
  EXPECT_EQ(engine.Sequences().Count(), 0);
}

TEST_F(RuntimeTest, FixedStepsFollowElapsedScaledTime) {
  auto& counter = engine.CreateObject("Stepper").AddComponent<Counter>();
  game.Advance();  // Start runs in the first frame
  const int before = counter.fixedSteps;
  // A frame of 0.05 s holds 2.5 steps of 0.02 s, so the remainder has to carry over. Dropping it
  // would give 2 steps a frame and 40 in all, not 50.
  game.Backend().frameSeconds = 0.05;
  game.Advance(20);  // one second of game time: 50 steps of 0.02 s
  EXPECT_EQ(counter.fixedSteps - before, 50);
  Time().timeScale = 0.5;
  // At half speed a frame is worth 0.025 s, so 20 frames add 25 steps and bring the total to 75.
  game.Advance(20);  // half a second
  EXPECT_EQ(counter.fixedSteps - before, 75);
  Time().timeScale = 0;
  game.Advance(20);
  EXPECT_EQ(counter.fixedSteps - before, 75);
}

TEST_F(RuntimeTest, ContactStartIsReportedOncePerOverlapAndOnlyWithATrigger) {
  SceneObject& walker = Shape("Walker", {0, 0}, true);
  SceneObject& target = Shape("Target", {3, 0}, false);
  SceneObject& solidA = Shape("SolidA", {0, 5}, false);
  Shape("SolidB", {0.5f, 5}, false);  // overlaps SolidA, but neither is a trigger
  game.Advance();
  auto* walkerCounter = walker.GetComponent<Counter>();
  auto* targetCounter = target.GetComponent<Counter>();
  for (int i = 0; i < 30; ++i) {  // walk onto the target and stay there
    // The clamp stops the walker at x = 3 from i = 15 on, so the remaining frames keep the overlap
    // without a second report. Unclamped it would reach 5.8 and walk out the other side.
    walker.SetPosition({std::min(3.f, i * 0.2f), 0, 0});
    game.Advance();
  }
  EXPECT_EQ(walkerCounter->contacts, 1);
  // Both sides are told, although only the walker is a trigger.
  EXPECT_EQ(targetCounter->contacts, 1);
  EXPECT_EQ(walkerCounter->lastContact, "Target");
  EXPECT_EQ(solidA.GetComponent<Counter>()->contacts, 0);

  walker.SetPosition({-3, 0, 0});  // leave and come back: a new overlap
  // This frame lets the engine see the shapes apart before they meet again.
  game.Advance();
  walker.SetPosition({3, 0, 0});
  game.Advance();
  EXPECT_EQ(walkerCounter->contacts, 2);
}

TEST_F(RuntimeTest, PointQueryFindsTheTopmostShape) {
  Shape("Tile", {0, 0}, false, 0);
  Shape("Piece", {0, 0}, true, 3);
  Shape("Far", {4, 4}, false, 9);
  auto& colliders = engine.Colliders();
  // Tile and Piece both lie under the point and the order 3 beats 0. Far has the highest order, 9,
  // but is elsewhere: order only counts among the shapes that are hit.
  PolygonCollider* hit = engine.GetPhysics().OverlapPoint({0.3f, -0.2f}, colliders);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Object().Name(), "Piece");
  EXPECT_EQ(engine.GetPhysics().OverlapPoint({2, 2}, colliders), nullptr);
}

TEST_F(RuntimeTest, APressAndReleaseReachTheTopmostObjectUnderThePointer) {
  SceneObject& tile = Shape("Tile", {1, 1}, false, 0);
  SceneObject& piece = Shape("Piece", {1, 1}, true, 2);
  game.Advance();
  game.ClickWorld({1.2f, 0.9f});
  EXPECT_EQ(piece.GetComponent<Counter>()->presses, 1);
  EXPECT_EQ(piece.GetComponent<Counter>()->releases, 1);
  // The press stops at the topmost object and is not passed on to the tile beneath it.
  EXPECT_EQ(tile.GetComponent<Counter>()->presses, 0);
}

TEST_F(RuntimeTest, CameraRoundTripsBetweenScreenAndWorld) {
  // The aspect ratios are about 1.78, 1 and 2.4, so the two conversions must stay inverse to each
  // other on wide and square screens alike.
  for (Vector2 size : {Vector2{1280, 720}, Vector2{1000, 1000}, Vector2{1920, 800}}) {
    game.Backend().screenSize = size;
    Vector2 world{3.25f, -2.5f};
    Vector2 back = engine.GetCamera().ScreenToWorld(engine.GetCamera().WorldToScreen(world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
  }
}

}  // namespace
}  // namespace horde
