// Several engines in one process: which one is current, the state each keeps in its slots
// (a program-wide name, a manager's binding, the generator), and where the programs find
// their data.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "ScratchFolder.h"
#include "platform/core/EngineValue.h"
#include "platform/core/Singleton.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/AssetsFolder.h"
#include "platform/services/Random.h"

namespace horde {
namespace {

// An empty manager, used to see which engine's instance Instance() returns.
struct Keeper : SingletonOf<Keeper> {};

// An interface of a lower folder, implemented by two manager classes (a real one and a test's
// stand-in).
struct Counting : Component {
  // Callers name only the interface; the lookup returns whichever manager is bound, or null when
  // there is none.
  static Counting* Instance() { return ManagerInterface<Counting>::Instance(); }
};
struct RealCounter : SingletonOf<RealCounter, Counting> {};
struct StandInCounter : SingletonOf<StandInCounter, Counting> {};

// One name for the whole program, but reads and writes go to the current engine's copy, which
// begins at 7.
EngineValue<int> SCORE{7};

TEST(EngineState, TheEngineThatWorkedLastIsCurrentAndEachKeepsItsOwnState) {
  auto a = std::make_unique<HeadlessGame>();
  auto b = std::make_unique<HeadlessGame>();
  EXPECT_EQ(&Engine::Current(), &b->GetEngine()) << "a new engine is current";

  Keeper& keeperB = b->GetEngine().CreateObject("Keeper").AddComponent<Keeper>();
  // Engine B is current here, so the score, the seed and the draw below all belong to B.
  SCORE = 1;
  Random::InitState(5);
  const int drawB = Random::Range(0, 1000000);

  a->Advance();
  EXPECT_EQ(&Engine::Current(), &a->GetEngine()) << "a frame makes its engine current";
  EXPECT_EQ(SCORE, 7) << "each engine starts from the initial value";
  EXPECT_EQ(Keeper::Instance(), nullptr) << "engine A has no Keeper";
  Keeper& keeperA = a->GetEngine().CreateObject("Keeper").AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), &keeperA);
  Random::InitState(5);
  EXPECT_EQ(Random::Range(0, 1000000), drawB) << "the same seed draws alike in another engine";
  // Seeds A once more, so a generator shared by both engines would show in B's draw count below.
  Random::InitState(6);

  b->GetEngine().MakeCurrent();
  EXPECT_EQ(SCORE, 1);
  EXPECT_EQ(Keeper::Instance(), &keeperB);
  // B has drawn once since its own seeding, whatever A did in between.
  EXPECT_EQ(Random::DrawCount(), 1u) << "engine A's seeding left B's generator alone";

  // The current engine goes: the other one takes its place.
  b.reset();
  ASSERT_TRUE(Engine::HasCurrent());
  EXPECT_EQ(&Engine::Current(), &a->GetEngine());
  EXPECT_EQ(Keeper::Instance(), &keeperA);
  a.reset();
  // With the last engine gone none is current, so code that may run then must ask HasCurrent
  // first.
  EXPECT_FALSE(Engine::HasCurrent());
}

TEST(EngineState, AnInterfaceReachesWhicheverOfItsManagersIsBoundInTheCurrentEngine) {
  HeadlessGame game;
  EXPECT_EQ(Counting::Instance(), nullptr);
  RealCounter& real = game.GetEngine().CreateObject("Real").AddComponent<RealCounter>();
  EXPECT_EQ(Counting::Instance(), &real);
  SceneObject& standIn = game.GetEngine().CreateObject("StandIn");
  standIn.AddComponent<StandInCounter>();
  Destroy(standIn);
  game.Advance();
  EXPECT_EQ(Counting::Instance(), &real) << "a manager of another class came and went";
}

TEST(AssetsFolder, FoundBesideAboveOrBelowAnInstallPrefixAndOnlyWhereTheScenesAre) {
  ScratchFolder root;
  // A folder counts as the data folder only when it holds scenes/Main_Scene.json; the name alone
  // is not enough.
  auto makeData = [](const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes" / "Main_Scene.json") << "{}";
  };
  const auto prefix = root.Path() / "prefix";
  makeData(prefix / AssetsFolder::INSTALLED);
  std::filesystem::create_directories(prefix / "bin" / "assets");  // a folder that only has the name
  makeData(root.Path() / "tree" / "assets");
  std::filesystem::create_directories(root.Path() / "tree" / "build" / "app");
  makeData(root.Path() / "portable" / "assets");
  std::filesystem::create_directories(root.Path() / "nowhere");

  // bin has an assets folder of its own without scenes, so the search must pass over it and go on
  // to the installed place under the prefix.
  EXPECT_EQ(AssetsFolder::FindFrom(prefix / "bin"), (prefix / AssetsFolder::INSTALLED).string());
  // The search climbs from app through build to tree, two levels up, and finds assets there.
  EXPECT_EQ(AssetsFolder::FindFrom(root.Path() / "tree" / "build" / "app"), (root.Path() / "tree" / "assets").string());
  EXPECT_EQ(AssetsFolder::FindFrom(root.Path() / "portable"), (root.Path() / "portable" / "assets").string());
  // Empty means not found. The sibling folders do hold data, but the search doesn't look sideways
  // into them.
  EXPECT_EQ(AssetsFolder::FindFrom(root.Path() / "nowhere"), "");
}

}  // namespace
}  // namespace horde
