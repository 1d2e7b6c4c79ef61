// A game in this process, paired in a fair room through a real room service with a hand-written
// peer that speaks the protocol itself and does what no game of ours does: it goes away,
// sends moves of every wrong form, commits to armies that cannot be played, and cheats in
// every way the service referees. The game never plays what the service refuses, never hangs,
// and shows the service's verdict in the service's words.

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

#include "FairDuel.h"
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
using rooms::test::FairPlayer;
using rooms::test::TestService;
using rooms::test::WsTestClient;
using namespace std::chrono_literals;

constexpr const char* PEER = "Peer#638700000000000009";
constexpr const char* PASSWORD = "13579";
// The peer plays the built-in army, whose entry 0,3 (a rank 2) is its 28th piece.
constexpr int PEER_FRONT_ZOMBIE = 27;

// Every piece where it stands: what "nothing changed on the board" compares.
using Board = std::vector<std::tuple<std::string, int, int>>;
// The local list comes first and then the enemy's, each in its own order, so the comparison also
// notices a reordered list. Pieces without a tile are left out, and without a SoldierManager the
// board is empty.
Board Snapshot() {
  Board board;
  if (auto* soldiers = SoldierManager::Instance())
    for (auto* list : {&soldiers->LocalPlayerList(), &soldiers->EnemyList()})
      for (auto& piece : *list)
        if (piece && piece->CurrentTile())
          board.emplace_back(piece->PieceName(), piece->CurrentTile()->Row(), piece->CurrentTile()->Column());
  return board;
}

// A service that ends the waits of these tests soon: a player away loses after 1 s, an opening
// is owed for 1.5 s (a real service gives a minute and 5 s).
rooms::ServiceSettings PeerServiceSettings() {
  rooms::ServiceSettings settings = TestService::Settings();
  settings.awayGraceMs = 1000;
  settings.openingTimeoutMs = 1500;
  return settings;
}

std::string MoveText(int fromRow, int fromColumn, int toRow, int toColumn) {
  return json{{"UserName", PEER},
              {"oldTileRow", fromRow},
              {"oldTileColumn", fromColumn},
              {"newTileRow", toRow},
              {"newTileColumn", toColumn}}
      .dump();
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
                                        {"cvUrl", "https://example.com/cv"}};
    Settings::UseFile(settingsFile.string());
  }

  /// Runs game frames until `done`, for at most ten seconds of real time: the service answers
  /// in real time (the peer's connection is read between frames, its notifications kept).
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      game->GetEngine().MakeCurrent();
      if (done()) return true;
      game->Advance();
      // The peer answers the service's pings meanwhile, as a live player's program does.
      if (peer && peer->client)
        peer->client->NextEvent("(none: pings only)", 1ms);
      else
        std::this_thread::sleep_for(1ms);
    }
    game->GetEngine().MakeCurrent();
    return done();
  }
  /// Runs the game until the peer has received `event`; the event, or null after ten seconds.
  json PeerAwaits(const char* event) {
    json heard;
    RunUntil([&] {
      heard = peer->client->NextEvent(event, 2ms);
      return !heard.is_null();
    });
    return heard;
  }
  bool PeerHears(const char* event) { return !peer->client->NextEvent(event, 2ms).is_null(); }

  /// The peer opens a fair room; the game finds it and joins it with the password; the peer
  /// starts (and so moves first, on the left); both commit to their armies.
  void Pair() {
    OpenTheMatch();
    ASSERT_EQ(peer->client->Code(peer->Commit(room)), 0);
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance() && Globals::IS_IN_GAME; })) << "the match starts";
  }
  /// Pair() up to the commitments: the game has committed, the peer not yet.
  void OpenTheMatch() {
    peer = std::make_unique<FairPlayer>(service, PEER, rooms::test::FairArmyOf(rooms::test::BuiltInArmy()), 9);
    const json created = peer->client->Request({{"op", "createRoom"},
                                                {"name", PEER},
                                                {"owner", PEER},
                                                {"maxUsers", 2},
                                                {"properties", {{"Password", PASSWORD}}},
                                                {"turnTime", turnTime}});
    room = created["room"].value("id", "");
    ASSERT_EQ(peer->client->Code({{"op", "joinRoom"}, {"room", room}}), 0);
    ASSERT_EQ(peer->client->Code({{"op", "subscribeRoom"}, {"room", room}}), 0);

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
    ASSERT_TRUE(RunUntil([&] { return PeerHears("userJoined"); })) << "the game joined";
    ASSERT_EQ(peer->client->Code({{"op", "startGame"}, {"room", room}}), 0);
    const json opened = PeerAwaits("matchOpened");
    ASSERT_FALSE(opened.is_null());
    peer->matchId = opened.value("matchId", "");
    peer->side = opened.value("left", "") == PEER ? 0 : 1;
    ASSERT_EQ(peer->side, 0);
    ASSERT_TRUE(
        RunUntil([] { return MultiPlayerManager::Instance()->CurrentPhase() == MultiPlayerManager::Phase::Starting; }));
  }

  /// The peer's move (an accepted move is answered with nothing: it goes on to the game).
  void PeerMoves(int fromRow, int fromColumn, int toRow, int toColumn) {
    peer->client->SendText(
        json{{"op", "sendMove"}, {"room", room}, {"move", MoveText(fromRow, fromColumn, toRow, toColumn)}}.dump());
  }
  /// The code the service refuses a move of the peer with (-1: no refusal within ten seconds).
  int PeerMoveRefused(const std::string& move) {
    const json reply = peer->client->Request({{"op", "sendMove"}, {"room", room}, {"move", move}});
    return reply.is_object() ? reply.value("code", -1) : -1;
  }
  /// The game's player moves as a player does, by two presses, once it is its turn and the
  /// board is at rest; true once the peer has received the move.
  bool GameMoves(int fromRow, int fromColumn, int toRow, int toColumn) {
    if (!RunUntil([] { return MultiPlayerManager::Instance()->IsMyTurn() && BoardAtRest(); })) return false;
    for (auto [row, column] : {std::pair{fromRow, fromColumn}, std::pair{toRow, toColumn}}) {
      const Vector3 at = TileManager::Instance()->TileAt(row, column)->Position();
      game->ClickWorld({at.x, at.y});
      game->Advance();
    }
    return !PeerAwaits("moveCompleted").is_null();
  }
  static bool BoardAtRest() {
    for (auto* list : {&SoldierManager::Instance()->LocalPlayerList(), &SoldierManager::Instance()->EnemyList()})
      for (auto& piece : *list)
        if (auto* zombie = dynamic_cast<Zombie*>(piece.Get()); zombie && (zombie->IsWalking() || zombie->IsInWar()))
          return false;
    return true;
  }

  std::string TextOf(const std::string& element) {
    auto* object = Globals::Instance()->StageObject(element);
    auto* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
  }
  bool LoggedPart(const std::string& part) const {
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }

  TestService service{PeerServiceSettings()};
  /// The turn clock of the peer's room, in seconds.
  int turnTime = 30;
  std::filesystem::path settingsFile;
  std::unique_ptr<FairPlayer> peer;
  std::unique_ptr<HeadlessGame> game;
  std::string room;
  std::vector<std::string> logLines;
};

TEST_F(BadPeer, AGoodMoveIsPlayedAndTheTurnComesToTheGame) {
  Pair();
  EXPECT_EQ(MultiPlayerManager::Instance()->PlayerSide(), GameSide::RightSide);
  PeerMoves(0, 3, 0, 4);
  ASSERT_TRUE(RunUntil([] { return MultiPlayerManager::Instance()->IsMyTurn(); }));
  game->AdvanceSeconds(2);
  EXPECT_NE(TileManager::Instance()->TileAt(0, 4)->Soldier(), nullptr);
  EXPECT_FALSE(GameManager::Instance()->IsGameOver());
}

TEST_F(BadPeer, AnOpponentWhoGoesAwayAfterAMoveLosesOnlyOnceTheMoveHasPlayedOut) {
  // The peer goes away right after its move: the service decides, and this game plays the move
  // to its end before it shows the verdict. A player who leaves forfeits at once; one whose
  // connection ends without a word keeps the seat until the grace is over.
  struct Case {
    const char* how;
    std::function<void(std::unique_ptr<FairPlayer>&)> goAway;
    std::string message;
  };
  const Case cases[] = {
      {"disconnects", [](auto& peer) { peer->client->SendText(R"({"op":"disconnect"})"); }, "Peer left the match."},
      {"leaves the room",
       [this](auto& peer) {
         peer->client->SendText(json{{"op", "leaveRoom"}, {"room", room}}.dump());
       },
       "Peer left the match."},
      {"crashes", [](auto& peer) { peer->client.reset(); }, "Peer did not come back."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.how);
    Pair();
    PeerMoves(0, 3, 0, 4);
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
  Pair();
  const auto cut = std::chrono::steady_clock::now();
  relay.Stall();
  // The service finds the silent connection by its pings and tells the peer (who keeps
  // answering its own pings meanwhile) that the player is away, not that it left; the game's
  // link finds it by its own pings and starts coming back.
  json away;
  std::optional<std::chrono::steady_clock::duration> told;
  const std::string comingBack = "The connection to the room service dropped: coming back";
  ASSERT_TRUE(RunUntil(
      [&] {
        if (away.is_null()) away = peer->client->NextEvent("playerAway", 1ms);
        if (!told && LoggedPart(comingBack)) told = std::chrono::steady_clock::now() - cut;
        return told && !away.is_null();
      },
      12s))
      << "both sides are told";
  EXPECT_LE(*told, 10s) << "found after " << std::chrono::duration<double>(*told).count() << " s";
  EXPECT_EQ(away.value("user", ""), MultiPlayerManager::Instance()->Username()) << away.dump();
  EXPECT_FALSE(GameManager::Instance()->IsGameOver()) << "the match waits for the player to come back";
}

TEST_F(BadPeer, AServiceThatStopsCutsTheMatchOffWithNoWinner) {
  Pair();
  int wins = 0;
  MatchEvents::AddListener([&](const MatchEvent& event) { wins += event.kind == MatchEventKind::Win; });
  service.Stop();
  ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the match ends";
  EXPECT_EQ(TextOf("TitleWinner"), "Match Cut Off");
  EXPECT_EQ(TextOf("MsgWinner"), "The room service stopped: the match was cut off.");
  EXPECT_EQ(wins, 0) << "nobody won, nobody lost";
}

TEST_F(BadPeer, EveryMoveTheServiceRefusesNeverReachesTheGame) {
  // The peer's army stands on its placement columns (it moves first): 0,3 is a zombie, 1,2 a
  // zombie boxed in by its own pieces; the game's own army stands mirrored on the right (0,8
  // is one of its zombies). The service checks each move on the public board: every piece a
  // zombie of unknown rank, the turn, the tiles; a drawn rank is no longer the sender's.
  const std::pair<const char*, int> bad[] = {
      {R"({"oldTileRow":9,"oldTileColumn":3,"newTileRow":9,"newTileColumn":4})", 6},
      {R"({"oldTileRow":-1,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", 6},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":12})", 6},
      {R"({"oldTileRow":0.5,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", 6},
      {R"({"oldTileRow":"0","oldTileColumn":3,"newTileRow":0,"newTileColumn":4})", 6},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0})", 6},
      {R"({"oldTileRow":0,"oldTileColumn":5,"newTileRow":0,"newTileColumn":6})", 6},  // an empty tile
      {R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})", 6},  // the game's own
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":5})", 6},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":1,"newTileColumn":4})", 6},
      {R"({"oldTileRow":1,"oldTileColumn":2,"newTileRow":1,"newTileColumn":3})", 6},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4,"RandomRank":5})", 6},
      {R"({"GameQuit":"Your flag was captured. You lost."})", 6},
      {"not json", 6},
      {"[1,2]", 6},
  };
  Pair();
  const Board before = Snapshot();
  for (const auto& [move, code] : bad) {
    SCOPED_TRACE(move);
    EXPECT_EQ(PeerMoveRefused(move), code);
  }
  game->AdvanceSeconds(1);
  EXPECT_FALSE(GameManager::Instance()->IsGameOver());
  EXPECT_EQ(Snapshot(), before) << "nothing reached the game";
  EXPECT_FALSE(MultiPlayerManager::Instance()->IsMyTurn());
  // The match goes on: the peer's good move still comes.
  PeerMoves(0, 3, 0, 4);
  ASSERT_TRUE(RunUntil([] { return MultiPlayerManager::Instance()->IsMyTurn(); }));
  // And a second move out of turn is refused, the game's turn untouched.
  EXPECT_EQ(PeerMoveRefused(MoveText(0, 4, 0, 5)), 11);
  game->AdvanceSeconds(2);
  EXPECT_EQ(TileManager::Instance()->TileAt(0, 5)->Soldier(), nullptr);
  EXPECT_TRUE(MultiPlayerManager::Instance()->IsMyTurn());
  EXPECT_FALSE(GameManager::Instance()->IsGameOver());
}

TEST_F(BadPeer, AnArmyThatCannotBePlayedIsRefusedByTheServiceAndTheGameLooksAgain) {
  OpenTheMatch();
  auto commitWith = [&](const std::function<void(json&)>& spoil) {
    json commit = peer->Commit(room);
    spoil(commit);
    return peer->client->Code(commit);
  };
  const std::function<void(json&)> bad[] = {
      [](json& commit) { commit["layout"] = json::array(); },
      [](json& commit) { commit["layout"][1] = commit["layout"][0]; },                   // a tile twice
      [](json& commit) { commit["layout"][1] = "0,5"; },                                 // off the home columns
      [](json& commit) { commit["commitments"].erase(commit["commitments"].begin()); },  // one sum short
  };
  for (const auto& spoil : bad) EXPECT_NE(commitWith(spoil), 0);
  game->AdvanceSeconds(2);
  EXPECT_TRUE(SoldierManager::Instance()->EnemyList().empty()) << "no opponent's army was built";
  EXPECT_EQ(GameManager::Instance(), nullptr);
  // The start does not come: the game leaves the room and looks for another.
  EXPECT_TRUE(RunUntil([&] { return PeerHears("userLeft"); })) << "the game leaves the room";
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

// A peer that cheats in a fair match: the service finds each cheat, and the game, which never
// knew the peer's ranks, shows the service's verdict in its words and wins.
TEST_F(BadPeer, EveryCheatEndsWithTheServicesVerdictOnTheGame) {
  // The game attacks the peer's front zombie in the match's first fight: the peer owes its
  // opening. Before it the peer's zombie walks 0,3 -> 0,4 -> 0,5, the game's 0,8 -> 0,7 -> 0,6
  // (and the peer's 8,3 -> 8,4 meanwhile).
  struct Case {
    const char* cheat;
    // What the peer does as the defender of fight 0 (nothing sent when it returns null).
    std::function<json(FairPlayer&, const std::string&)> opening;
    std::string message;
  };
  const Case cases[] = {
      {"opens another rank than it committed to",
       [](FairPlayer& peer, const std::string& room) {
         return peer.Opening(room, 0, PEER_FRONT_ZOMBIE, rooms::FairPiece{1, 15});
       },
       "Peer broke a rule: an opening that does not match its commitment."},
      {"opens with another piece's salt",
       [](FairPlayer& peer, const std::string& room) {
         json opening = peer.Opening(room, 0, PEER_FRONT_ZOMBIE);
         opening["salt"] = peer.Opening(room, 0, 0)["salt"];
         return opening;
       },
       "Peer broke a rule: an opening that does not match its commitment."},
      {"never opens", [](FairPlayer&, const std::string&) { return json(); }, "Peer did not open its piece in time."},
  };
  // An opening is owed for the rest of the mover's turn when that is longer than the service's
  // own bound: short turns keep the wait for the missing one short.
  turnTime = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cheat);
    Pair();
    PeerMoves(0, 3, 0, 4);
    ASSERT_TRUE(GameMoves(0, 8, 0, 7));
    PeerMoves(0, 4, 0, 5);
    ASSERT_TRUE(GameMoves(0, 7, 0, 6));
    PeerMoves(8, 3, 8, 4);
    ASSERT_TRUE(GameMoves(0, 6, 0, 5)) << "the game attacks";
    ASSERT_TRUE(RunUntil([] { return !MultiPlayerManager::Instance()->IsMyTurn(); }));
    const Board before = Snapshot();
    const json opening = c.opening(*peer, room);
    if (!opening.is_null()) peer->client->SendText(opening.dump());
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the service decides";
    EXPECT_EQ(TextOf("TitleWinner"), "You Won !");
    EXPECT_EQ(TextOf("MsgWinner"), c.message);
    EXPECT_EQ(TextOf("MsgWinner").find("#"), std::string::npos) << "display names only";
    EXPECT_EQ(Snapshot(), before) << "the fight the service refused was never played";
    game.reset();
    peer.reset();
  }
}

// What the service finds only once play is over, from both armies opened: the game plays the
// peer's lie as a stand-in's step and shows the verdict that follows.
TEST_F(BadPeer, ALieFoundInTheWholeRecordIsTheServicesVerdictOnTheGame) {
  struct Case {
    const char* lie;
    std::function<void()> play;
    std::string message;
  };
  const Case cases[] = {
      {"moves a bomb and gives up",
       [this] {
         PeerMoves(4, 3, 4, 4);  // the service sees only a piece of unknown rank
         ASSERT_TRUE(RunUntil([] { return MultiPlayerManager::Instance()->IsMyTurn() && BoardAtRest(); }));
         EXPECT_NE(TileManager::Instance()->TileAt(4, 4)->Soldier(), nullptr) << "played as a stand-in's step";
         ASSERT_TRUE(GameMoves(0, 8, 0, 7));
         ASSERT_EQ(peer->client->Code({{"op", "stopGame"}, {"room", room}}), 0);
       },
       "Peer broke a rule: move 1 (4,3-4,4): no zombie on that tile."},
      {"says it cannot move while it can",
       [this] {
         ASSERT_EQ(peer->client->Code({{"op", "cannotMove"}, {"room", room}}), 0);
       },
       "Peer gave up."},  // the whole record shows it could move: a false claim gives the match up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lie);
    Pair();
    c.play();
    // Play is over: both open their armies (the game by itself), and the service judges.
    ASSERT_FALSE(PeerAwaits("matchEnding").is_null());
    peer->client->SendText(peer->OpenArmy(room).dump());
    ASSERT_TRUE(RunUntil([] { return GameManager::Instance()->IsGameOver(); })) << "the service decides";
    EXPECT_EQ(TextOf("TitleWinner"), "You Won !");
    EXPECT_EQ(TextOf("MsgWinner"), c.message);
    game.reset();
    peer.reset();
  }
}

}  // namespace
}  // namespace horde
