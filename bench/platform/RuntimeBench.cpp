// What the runtime costs per frame and per fixed step with a full board of pieces, and what
// copying a template and running a sequence cost.

#include <benchmark/benchmark.h>

#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/SpriteRenderer.h"

namespace horde {
namespace {

// Gives a piece a small steady drift of 0.001 per fixed step, so that positions really change
// while the benchmark runs. The constructor asks for the fixed-update hook.
struct Mover : ComponentOf<Mover> {
  Mover() { WantHooks(HookFixedUpdate); }
  void FixedUpdate() override {
    Vector3 p = Object().Position();
    Object().SetPosition({p.x + 0.001f, p.y, p.z});
  }
};

// 108 tiles that only answer point queries and 72 pieces with trigger shapes, like a match.
void BuildBoard(Engine& engine) {
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 12; ++column) {
      SceneObject& tile = engine.CreateObject("Tile", "Tile");
      tile.SetPosition({column - 5.5f, 4.f - row, 0});
      tile.AddComponent<SpriteRenderer>();
      auto& shape = tile.AddComponent<PolygonCollider>(PolygonCollider::Box(1, 1));
      shape.detectsContacts = false;
    }
  for (int i = 0; i < 72; ++i) {
    // Splits the pieces into two sides of 36, on columns 0 to 3 and 8 to 11, filled row by row.
    // Piece 41 has home 5, so it stands on column 8 + 1 = 9, row 1.
    const int home = i % 36;
    const int column = (i < 36 ? 0 : 8) + home % 4, row = home / 4;
    SceneObject& piece = engine.CreateObject("Piece", "Zombie");
    piece.SetPosition({column - 5.5f, 4.f - row, 0});
    piece.AddComponent<SpriteRenderer>().sortingOrder = 1 + row;
    piece.AddComponent<PolygonCollider>(PolygonCollider::Box(0.8f, 0.8f)).SetTrigger(true);
    // Nine pieces move, numbers 0, 8 and so on up to 64; the other 63 stand still.
    if (i % 8 == 0) piece.AddComponent<Mover>();
  }
}

void BM_FixedStepWith72Pieces(benchmark::State& state) {
  HeadlessGame game;
  game.Backend().frameSeconds = 0.02;
  game.Backend().recordFrames = false;
  BuildBoard(game.GetEngine());
  // One frame before the timed loop keeps the work of the first frame after building the board out
  // of the result.
  game.Advance();
  for (auto _ : state) game.Advance();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStepWith72Pieces);

void BM_DrawnFrameWith180Sprites(benchmark::State& state) {
  HeadlessGame game;
  game.Backend().frameSeconds = 1.0 / 60;
  BuildBoard(game.GetEngine());
  game.Advance();
  for (auto _ : state) game.Advance();
}
BENCHMARK(BM_DrawnFrameWith180Sprites);

void BM_InstantiateTemplate(benchmark::State& state) {
  HeadlessGame game;
  Engine& engine = game.GetEngine();
  SceneObject& original = engine.CreateTemplate("Zombie", "Zombie");
  original.AddComponent<SpriteRenderer>();
  original.AddComponent<PolygonCollider>(PolygonCollider::Box(0.8f, 0.8f));
  int made = 0;
  for (auto _ : state) {
    Destroy(Instantiate(original));
    // A frame runs only after every 64th copy, so its cost is spread thinly over the measured
    // copies.
    if (++made % 64 == 0) game.Advance();
  }
}
BENCHMARK(BM_InstantiateTemplate);

// The count is held by reference across the wait, so the caller's variable must outlive the
// sequence.
Sequence Blink(int& count) {
  co_await WaitSeconds(0.02);
  ++count;
}

void BM_SequenceStartAndFinish(benchmark::State& state) {
  HeadlessGame game;
  // A frame lasts as long as the wait in Blink, 0.02 s.
  game.Backend().frameSeconds = 0.02;
  game.Backend().recordFrames = false;
  SceneObject& owner = game.GetEngine().CreateObject("Owner");
  int count = 0;
  for (auto _ : state) {
    game.GetEngine().StartSequence(owner, Blink(count));
    game.Advance();
  }
  benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_SequenceStartAndFinish);

}  // namespace
}  // namespace horde
