// Two games in one process keep apart everything a game holds for its run: their managers,
// whose turn it is, the match flags, the generator, the event listeners and the preferences.
// Two single-player matches played frame by frame in turn each give the event log they give
// when played alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "match/SinglePlayerStart.h"
#include "pieces/MatchEvents.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"
#include "sim/LocalStandIn.h"

namespace horde {
namespace {

// Enough for a forward-playing match to end; a match still running then is compared as far
// as it went.
constexpr int MAX_TURNS = 60000;

std::vector<ArmyEntry> DefaultArmy() {
  std::vector<ArmyEntry> army;
  std::string error;
  EXPECT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
  return army;
}

// One single-player match in its own engine, with its own preferences, started as horde-sim
// starts one.
class SeededMatch {
 public:
  SeededMatch(std::uint32_t seed, const std::string& player) : standIn_(game_, seed, StandInPlay::Forward) {
    game_.Backend().frameSeconds = 0.02;
    game_.Backend().recordFrames = false;
    game_.Sounds().recording = false;
    PreferenceStore::UseOwnInCurrentEngine();
    PreferenceStore::Shared().SetString("Username", player);
    ArmyFile::StoreAsStrategy(DefaultArmy());
    GameManager::seedSource = [seed] { return seed; };
    started_ = game_.LoadScene("Rules_Scene");
    game_.Advance();
    started_ = started_ && SinglePlayerStart::Begin();
    game_.Advance(2);
  }

  bool Started() const { return started_; }
  bool Over() {
    Use();
    auto* manager = GameManager::Instance();
    return !manager || manager->IsPaused() || turns_ >= MAX_TURNS;
  }
  /// The local player's move when it is its turn, else one frame.
  void Turn() {
    ++turns_;
    if (!standIn_.TryMove()) game_.Advance();
  }
  void Use() { game_.GetEngine().MakeCurrent(); }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (const MatchEvent& event : events_.Events()) lines.push_back(MatchEvents::ToJson(event));
    return lines;
  }
  std::string TextOf(const std::string& element) {
    Use();
    auto* object = Globals::Instance()->StageObject(element);
    return object ? object->GetComponent<horde::Text>()->GetText() : "";
  }

 private:
  HeadlessGame game_;
  // Made while the engine above is the current one, so it hears this game only.
  MatchEventRecorder events_;
  LocalStandIn standIn_;
  bool started_ = false;
  int turns_ = 0;
};

std::vector<std::string> PlayAlone(std::uint32_t seed) {
  SeededMatch match(seed, "Alone");
  EXPECT_TRUE(match.Started());
  while (!match.Over()) match.Turn();
  return match.Log();
}

class TwoGames : public ::testing::Test {
 protected:
  TwoGames() { RegisterGameComponents(); }
};

TEST_F(TwoGames, InterleavedMatchesEachPlayAsTheyPlayAlone) {
  const auto aloneA = PlayAlone(3);
  const auto aloneB = PlayAlone(8);
  ASSERT_GT(aloneA.size(), 50u) << "the match did not get going";
  ASSERT_NE(aloneA, aloneB) << "two seeds that play the same match show nothing";

  SeededMatch a(3, "Ann");
  SeededMatch b(8, "Bob");
  ASSERT_TRUE(a.Started() && b.Started());
  while (!a.Over() || !b.Over()) {
    if (!a.Over()) a.Turn();
    if (!b.Over()) b.Turn();
  }
  EXPECT_EQ(a.Log(), aloneA);
  EXPECT_EQ(b.Log(), aloneB);
}

TEST_F(TwoGames, ManagersTurnFlagsAndPreferencesAreEachEnginesOwn) {
  SeededMatch a(3, "Ann");
  SeededMatch b(8, "Bob");
  ASSERT_TRUE(a.Started() && b.Started());

  a.Use();
  GameManager* managerA = GameManager::Instance();
  SoldierManager* soldiersA = SoldierManager::Instance();
  GameManager::CURRENT_TURN = GameSide::LeftSide;
  Globals::IS_SINGLE_PLAYER = false;
  b.Use();
  GameManager* managerB = GameManager::Instance();
  ASSERT_NE(managerA, nullptr);
  ASSERT_NE(managerB, nullptr);
  EXPECT_NE(managerA, managerB);
  EXPECT_NE(soldiersA, SoldierManager::Instance());
  GameManager::CURRENT_TURN = GameSide::RightSide;
  EXPECT_TRUE(Globals::IS_SINGLE_PLAYER) << "engine A's flag leaked into engine B";
  EXPECT_TRUE(Globals::IS_IN_GAME);

  a.Use();
  EXPECT_EQ(GameManager::CURRENT_TURN, GameSide::LeftSide);
  EXPECT_EQ(GameManager::Instance(), managerA);
  Globals::IS_SINGLE_PLAYER = true;

  // Each match's titles name the player of its own preferences.
  const std::string titlesA = a.TextOf("LeftSideNameTxt") + a.TextOf("RightSideNameTxt");
  const std::string titlesB = b.TextOf("LeftSideNameTxt") + b.TextOf("RightSideNameTxt");
  EXPECT_NE(titlesA.find("Ann"), std::string::npos) << titlesA;
  EXPECT_NE(titlesB.find("Bob"), std::string::npos) << titlesB;
  EXPECT_EQ(titlesB.find("Ann"), std::string::npos) << titlesB;
}

}  // namespace
}  // namespace horde
