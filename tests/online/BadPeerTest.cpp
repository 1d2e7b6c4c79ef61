// A game in this process, paired through a real room service with a hand-written peer that
// speaks the protocol itself and sends what no game of ours sends: armies and moves of every
// wrong form. The game refuses each before it touches the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "FaultyProxy.h"
#include "TestService.h"
#include "WsTestClient.h"
#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/MatchEvents.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/net/NetworkRooms.h"
#include "platform/services/AssetsFolder.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "rooms/protocol/ConnectSignature.h"
#include "scenes/GameComponents.h"

namespace horde {
namespace {

using nlohmann::json;
using rooms::test::TestService;
using rooms::test::WsTestClient;
using namespace std::chrono_literals;

constexpr const char* PEER = "Peer#638700000000000009";
constexpr const char* PASSWORD = "13579";

std::vector<std::string> DefaultEntries() {
  std::vector<ArmyEntry> army;
  std::string error;
  ArmyFile::Read(AssetsFolder::Find() + "/" + ArmyFile::DEFAULT_ARMY, army, error);
  std::vector<std::string> entries;
  for (const auto& entry : army)
    entries.push_back(std::to_string(entry.row) + "," + std::to_string(entry.column) + "," + entry.name);
  return entries;
}

// Every piece where it stands: what "nothing changed on the board" compares.
using Board = std::vector<std::tuple<std::string, int, int>>;
Board Snapshot() {
  Board board;
  if (auto* soldiers = SoldierManager::Instance())
    for (auto* list : {&soldiers->LocalPlayerList(), &soldiers->EnemyList()})
      for (auto& piece : *list)
        if (piece && piece->CurrentTile())
          board.emplace_back(piece->PieceName(), piece->CurrentTile()->Row(), piece->CurrentTile()->Column());
  return board;
}

class BadPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents();
    settingsFile = std::filesystem::temp_directory_path() / ("horde-peer-" + rooms::ConnectSignature::RandomHex(6));
    GameConnectsTo(service.Port());
    NetworkRooms::Install();
    Log::SetSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    game.reset();
    peer.reset();
    RoomLinks::SetOpener(nullptr);
    Settings::UseGenerated();
    Log::SetSink(nullptr);
    std::filesystem::remove(settingsFile);
  }

  /// The port the game's settings name (the service's, or a relay's in front of it).
  void GameConnectsTo(std::uint16_t port) {
    std::ofstream(settingsFile) << json{{"server", "127.0.0.1"},
                                        {"port", port},
                                        {"apiKey", service.Config().appKey},
                                        {"secretKey", service.Config().secretKey},
                                        {"roomPassword", PASSWORD},
                                        {"githubProfileUrl", "https://github.com/"},
                                        {"cvUrl", "https://example.com/cv"},
                                        {"fairRooms", false}};
    Settings::UseFile(settingsFile.string());
  }

  /// Runs game frames until `done`, for at most ten seconds of real time: the service answers
  /// in real time (the peer's notifications are read between frames).
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      game->GetEngine().MakeCurrent();
      if (done()) return true;
      game->Advance();
      std::this_thread::sleep_for(1ms);
    }
    game->GetEngine().MakeCurrent();
    return done();
  }
  bool PeerHears(const char* event) { return !peer->NextEvent(event, 2ms).is_null(); }

  /// The peer opens a room holding `army`; the game finds it, joins and publishes its army;
  /// the peer starts the game (and so moves first, on the left).
  void Pair(const json& army) {
    peer = std::make_unique<WsTestClient>(service.Port());
    ASSERT_EQ(peer->Code(service.ConnectRequest(PEER)), 0);
    const json created =
        peer->Request({{"op", "createRoom"},
                       {"name", PEER},
                       {"owner", PEER},
                       {"maxUsers", 2},
                       {"properties", {{"Password", PASSWORD}, {std::string("HomePlayer") + PEER, army}}},
                       {"turnTime", 30}});
    room = created["room"].value("id", "");
    ASSERT_EQ(peer->Code({{"op", "joinRoom"}, {"room", room}}), 0);
    ASSERT_EQ(peer->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);

    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = 0.02;
    game->Backend().recordFrames = false;
    PreferenceStore::UseOwnInCurrentEngine();
    std::vector<ArmyEntry> local;
    std::string error;
    ArmyFile::Read(AssetsFolder::Find() + "/" + ArmyFile::DEFAULT_ARMY, local, error);
    ArmyFile::StoreAsStrategy(local);
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance();
    if (SoldierManager::Instance()->LocalPlayerList().empty()) SoldierManager::Instance()->LoadStrategy();
    game->GetEngine().CreateObject("MultiPlayerManager").AddComponent<MultiPlayerManager>();
    Globals::IS_SINGLE_PLAYER = false;
    game->Advance();
    MultiPlayerManager::Instance()->ConnectGame();
    ASSERT_TRUE(RunUntil([&] { return PeerHears("propertiesChanged"); })) << "the game joined and published its army";
    ASSERT_EQ(peer->Code({{"op", "startGame"}, {"room", room}}), 0);
  }

  /// Pairs with a good army and waits for the match to run.
  void PairAndStart() {
    Pair(json(DefaultEntries()).dump());
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance() && Globals::IS_IN_GAME; })) << "the match starts";
  }

  std::string TextOf(const std::string& element) {
    auto* object = Globals::Instance()->StageObject(element);
    auto* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
  }

  TestService service;
  std::filesystem::path settingsFile;
  std::unique_ptr<WsTestClient> peer;
  std::unique_ptr<HeadlessGame> game;
  std::string room;
  std::vector<std::string> logLines;
};

TEST_F(BadPeer, AGoodMoveIsPlayedAndTheTurnComesToTheGame) {
  PairAndStart();
  EXPECT_EQ(MultiPlayerManager::Instance()->PlayerSide(), GameSide::RightSide);
  ASSERT_EQ(
      peer->Code({{"op", "sendMove"},
                  {"room", room},
                  {"move", R"({"UserName":"x","oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})"}}),
      0);
  ASSERT_TRUE(RunUntil([] { return MultiPlayerManager::Instance()->IsMyTurn(); }));
  game->AdvanceSeconds(2);
  EXPECT_NE(TileManager::Instance()->TileAt(0, 4)->Soldier(), nullptr);
  EXPECT_FALSE(GameManager::Instance()->IsGameOver());
}

TEST_F(BadPeer, AnOpponentWhoGoesAwayAfterAMoveEndsTheMatchOnlyOnceTheMoveHasPlayedOut) {
  // The peer's game ended on its move (as a game that takes the flag or the last zombie does)
  // and goes away at once: this game plays the move to its end before it hears the leave.
  struct Case {
    const char* how;
    std::function<void(std::unique_ptr<WsTestClient>&)> goAway;
    std::string message;
  };
  const Case cases[] = {
      {"disconnects", [](auto& peer) { peer->SendText(R"({"op":"disconnect"})"); }, "Peer gave up"},
      {"leaves the room",
       [this](auto& peer) {
         peer->SendText(json{{"op", "leaveRoom"}, {"room", room}}.dump());
       },
       "Peer gave up"},
      {"crashes", [](auto& peer) { peer.reset(); }, "Peer's connection was lost"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.how);
    PairAndStart();
    peer->SendText(
        json{{"op", "sendMove"},
             {"room", room},
             {"move", R"({"UserName":"x","oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})"}}
            .dump());
    test.goAway(peer);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the match ends";
    EXPECT_EQ(TextOf("MsgWinner"), test.message);
    EXPECT_EQ(TextOf("TitleWinner"), "You Won !");
    auto* moved = TileManager::Instance()->TileAt(0, 4)->Soldier();
    ASSERT_NE(moved, nullptr) << "the move was played before the end";
    EXPECT_FALSE(dynamic_cast<Zombie*>(moved)->IsWalking()) << "and played out";
    game.reset();
    peer.reset();
  }
}

TEST_F(BadPeer, AConnectionCutWithoutAWordIsFoundOnBothSidesWithinTenSeconds) {
  // The game's connection runs through a relay that stops forwarding without closing anything.
  rooms::test::FaultyProxy relay(service.Port());
  GameConnectsTo(relay.Port());
  PairAndStart();
  const auto cut = std::chrono::steady_clock::now();
  relay.Stall();
  // The service finds the silent connection by its pings and tells the opponent (who keeps
  // answering its own pings meanwhile) that it was lost, not that the player left.
  json left;
  std::optional<std::chrono::steady_clock::duration> told;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (left.is_null()) left = peer->NextEvent("userLeft", 1ms);
        if (!told && GameManager::Instance()->IsGameOver()) told = std::chrono::steady_clock::now() - cut;
        return told && !left.is_null();
      },
      12s))
      << "the cut side is told";
  EXPECT_LE(*told, 10s) << "found after " << std::chrono::duration<double>(*told).count() << " s";
  EXPECT_EQ(TextOf("MsgWinner"), "The connection to the room service was lost.");
  EXPECT_EQ(left.value("lost", false), true) << left.dump();
}

TEST_F(BadPeer, AServiceThatStopsCutsTheMatchOffWithNoWinner) {
  PairAndStart();
  int wins = 0;
  MatchEvents::AddListener([&](const MatchEvent& event) { wins += event.kind == MatchEventKind::Win; });
  service.Stop();
  ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the match ends";
  EXPECT_EQ(TextOf("TitleWinner"), "Match Cut Off");
  EXPECT_EQ(TextOf("MsgWinner"), "The room service stopped: the match was cut off.");
  EXPECT_EQ(wins, 0) << "nobody won, nobody lost";
}

TEST_F(BadPeer, EveryBadMoveEndsTheMatchAndLeavesTheBoardAsItWas) {
  // The peer's army stands on its placement columns (it moves first): 0,3 is a rank 2, 2,3
  // the copycat, 4,3 a bomb, 4,0 the flag; 1,2 is a rank 10 boxed in by its own pieces; the
  // game's own army stands mirrored on the right (0,8 is one of its zombies).
  const std::string board = "a tile of the move is not a whole number on the board";
  const std::string drawn = "the move's drawn rank is not a whole number from 0 to 15";
  const std::pair<const char*, std::string> bad[] = {
      {R"({"oldTileRow":9,"oldTileColumn":3,"newTileRow":9,"newTileColumn":4})", board},
      {R"({"oldTileRow":-1,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", board},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":12})", board},
      {R"({"oldTileRow":0.5,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", board},
      {R"({"oldTileRow":"0","oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", board},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0})", board},
      {R"({"oldTileRow":0,"oldTileColumn":5,"newTileRow":0,"newTileColumn":6})", "no zombie on that tile"},
      {R"({"oldTileRow":4,"oldTileColumn":3,"newTileRow":4,"newTileColumn":4})", "no zombie on that tile"},  // a bomb
      {R"({"oldTileRow":4,"oldTileColumn":0,"newTileRow":4,"newTileColumn":1})", "no zombie on that tile"},  // the flag
      {R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})",
       "not this side's turn"},  // the game's own
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":5})", "the tile cannot be reached"},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":1,"newTileColumn":4})", "the tile cannot be reached"},
      {R"({"oldTileRow":1,"oldTileColumn":2,"newTileRow":1,"newTileColumn":3})", "the tile cannot be reached"},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4,"RandomRank":5})",
       "a drawn rank goes only with a copycat's attack"},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":5})",
       "a drawn rank goes only with a copycat's attack"},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":16})", drawn},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":-1})", drawn},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":"7"})", drawn},
  };
  for (const auto& [move, reason] : bad) {
    SCOPED_TRACE(move);
    PairAndStart();
    logLines.clear();
    const Board before = Snapshot();
    ASSERT_EQ(peer->Code({{"op", "sendMove"}, {"room", room}, {"move", move}}), 0);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the match ends";
    EXPECT_EQ(TextOf("MsgWinner"), "The opponent's game sent a move that cannot be played.");
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "The opponent's move was refused: " + reason),
              logLines.end());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(RunUntil([&] { return PeerHears("userLeft"); })) << "the game leaves the room";
    game.reset();
    peer.reset();
  }
}

TEST_F(BadPeer, AMessageThatIsNoMoveIsIgnored) {
  for (const char* text : {"not json", "[1,2]", R"({"something":"else"})", R"({"GameQuit":5})"}) {
    SCOPED_TRACE(text);
    PairAndStart();
    const Board before = Snapshot();
    ASSERT_EQ(peer->Code({{"op", "sendMove"}, {"room", room}, {"move", text}}), 0);
    game->AdvanceSeconds(1);
    EXPECT_FALSE(GameManager::Instance()->IsGameOver());
    EXPECT_EQ(Snapshot(), before);
    game.reset();
    peer.reset();
  }
}

TEST_F(BadPeer, ABadArmyIsRefusedBeforeAnythingIsBuiltAndTheGameLeaves) {
  const json bad[] = {
      json::array({"0,0,BlueFlag"}),  // a JSON array, not the text of one, and too few
      "{\"0,0\":\"BlueFlag\"}",       // not a list
      json(std::vector<std::string>{"0,0,BlueFlag", "1,1,Dragon"}).dump(),
      json(std::vector<std::string>{"0,0,BlueFlag", "0,5,Zombie2"}).dump(),
  };
  for (const json& army : bad) {
    SCOPED_TRACE(army.dump());
    Pair(army);
    ASSERT_TRUE(RunUntil([&] { return PeerHears("userLeft"); })) << "the game leaves the room";
    EXPECT_EQ(TextOf("StatusTxt"), "The opponent's army cannot be played.");
    EXPECT_TRUE(SoldierManager::Instance()->EnemyList().empty());
    EXPECT_EQ(GameManager::Instance(), nullptr);
    game.reset();
    peer.reset();
  }
}

}  // namespace
}  // namespace horde
