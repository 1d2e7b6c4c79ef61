// Pairing two players through the online manager, with the room service played by the test on
// a recording link: what the manager asks for, what the status window shows, and what late or
// failed answers do.

#include <gtest/gtest.h>

#include <memory>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "match/GameManager.h"
#include "multiplayer/Listener.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/PlayerSoldier.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/RecordingRoomLink.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {
namespace {

constexpr const char* BOB = "Bob#638700000000000002";

class OnlinePairing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    ArmyFile::StoreAsStrategy(army);
    PreferenceStore::Shared().SetString("Username", "Ann");
    game.reset();  // one engine at a time
    game = std::make_unique<HeadlessGame>();
    game->Backend().frameSeconds = 0.02;
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance();
    if (SoldierManager::Instance()->LocalPlayerList().empty()) SoldierManager::Instance()->LoadStrategy();
    Globals::IS_SINGLE_PLAYER = false;
    ASSERT_NE(Multi(), nullptr);
  }
  void TearDown() override {
    game.reset();
    Globals::IS_SINGLE_PLAYER = true;
    Globals::IS_IN_GAME = false;
  }

  MultiPlayerManager* Multi() { return MultiPlayerManager::Instance(); }
  RecordingRoomLink& Link() { return *static_cast<RecordingRoomLink*>(Multi()->Link()); }
  std::string Status() {
    auto* object = Globals::Instance()->StageObject("StatusTxt");
    return object ? object->GetComponent<Text>()->GetText() : "<none>";
  }
  std::string Password() { return Settings::Shared().RoomPassword(); }
  static nlohmann::json ArmyText(const std::vector<std::string>& entries) { return nlohmann::json(entries).dump(); }
  /// The built-in army as army entries: a playable army for the opponent.
  static std::vector<std::string> DefaultEntries() {
    std::vector<ArmyEntry> army;
    std::string error;
    ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error);
    std::vector<std::string> entries;
    for (const auto& entry : army)
      entries.push_back(std::to_string(entry.row) + "," + std::to_string(entry.column) + "," + entry.name);
    return entries;
  }

  /// Connects and answers the search with `found` rooms.
  void ConnectAndSearch(std::vector<RoomSummary> found) {
    Multi()->ConnectGame();
    Link().Answer("connect");
    game->Advance();
    Link().Answer("getRooms").rooms = std::move(found);
    game->Advance();
  }

  /// Pairs as the creator of room "7" with Bob as the joiner; returns once the start was asked.
  void PairAsCreator(const nlohmann::json& bobArmy) {
    ConnectAndSearch({});
    Link().Answer("createRoom").room.id = "7";
    game->Advance();
    RoomEvent joined;
    joined.kind = RoomEventKind::UserJoined;
    joined.room = {"7", Multi()->Username(), Multi()->Username(), 2, 100, 0};
    joined.user = BOB;
    Link().Push(joined);
    RoomEvent changed;
    changed.kind = RoomEventKind::PropertiesChanged;
    changed.sender = BOB;
    changed.properties = Multi()->Data();
    changed.properties[std::string("HomePlayer") + BOB] = bobArmy;
    changed.properties["AwayPlayer"] = bobArmy;
    Link().Push(changed);
    game->Advance();
  }

  void Started(const std::string& room, const std::string& sender, const std::string& nextTurn) {
    RoomEvent started;
    started.kind = RoomEventKind::GameStarted;
    started.roomId = room;
    started.sender = sender;
    started.nextTurn = nextTurn;
    Link().Push(started);
    game->Advance();
  }

  std::unique_ptr<HeadlessGame> game;
};

TEST(ServiceUsername, IsTheCleanNameAndTheTicksWithinTheServiceLimit) {
  const std::string ticks = "638700000000000001";
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::string longName(80, 'x');
  const std::string umlauts =
      std::string(22, 'a') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4";  // 22 + 12 bytes
  const Case cases[] = {
      {"Ann", "Ann#" + ticks},
      {"A\tn\x7fn\n", "Ann#" + ticks},
      {"Ann\xff\xc3", "Ann#" + ticks},                // bytes that are no UTF-8 go
      {"\x01\x02", std::string("No-Name#") + ticks},  // nothing left
      {"A#B", "A#B#" + ticks},                        // the display name stops at the first "#"
      {longName, std::string(64 - 1 - ticks.size(), 'x') + "#" + ticks},
      // 45 bytes are left for the name: the last "ä" would need bytes 45 and 46.
      {umlauts, std::string(22, 'a') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4" + "#" + ticks},
      {std::string(40, 'a') + "\xc3\xa4\xc3\xa4\xc3\xa4", std::string(40, 'a') + "\xc3\xa4\xc3\xa4" + "#" + ticks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = MultiPlayerManager::ServiceUsername(c.name, ticks);
    EXPECT_EQ(name, c.expected);
    EXPECT_LE(name.size(), MultiPlayerManager::MAX_SERVICE_NAME_BYTES);
  }
  EXPECT_EQ(MultiPlayerManager::ParseUsername("A#B#" + ticks), "A");
}

TEST_F(OnlinePairing, ASecondAttemptKeepsTheSameServiceNameAndAFreshLink) {
  Multi()->ConnectGame();
  const std::string first = Multi()->Username();
  EXPECT_EQ(first.substr(0, 4), "Ann#");
  EXPECT_EQ(Status(), "Connecting...");
  EXPECT_EQ(Link().Of("connect").at(0).room, first);
  Multi()->Disconnect();
  EXPECT_FALSE(Globals::Instance()->StageObject("StatusConnectionWindow")->ActiveSelf());
  RecordingRoomLink* old = &Link();
  Multi()->ConnectGame();
  EXPECT_EQ(Multi()->Username(), first);
  EXPECT_NE(&Link(), old) << "answers meant for the cancelled attempt cannot reach this one";
}

TEST_F(OnlinePairing, TheCreatorStartsOnceTheRoomCarriesTheJoinersArmy) {
  ConnectAndSearch({});
  const auto created = Link().Of("createRoom");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].room, Multi()->Username()) << "a room named after its creator";
  EXPECT_EQ(created[0].body["turnTime"], 30) << "the 30 s a turn gets";
  EXPECT_EQ(created[0].body["properties"]["Password"], Password());
  EXPECT_TRUE(created[0].body["properties"].contains("HomePlayer" + Multi()->Username()));

  Link().Answer("createRoom").room.id = "7";
  game->Advance();
  EXPECT_EQ(Status(), "Created Room!");
  EXPECT_EQ(Link().Of("joinRoom").size(), 1u);
  EXPECT_EQ(Link().Of("subscribeRoom").size(), 1u);

  RoomEvent joined;
  joined.kind = RoomEventKind::UserJoined;
  joined.room = {"7", Multi()->Username(), Multi()->Username(), 2, 100, 0};
  joined.user = BOB;
  Link().Push(joined);
  game->Advance();
  EXPECT_EQ(Status(), "User Bob Joined Room!");
  EXPECT_TRUE(Link().Of("startGame").empty()) << "Bob's army is not in the room yet";

  const std::vector<std::string> bobArmy = DefaultEntries();
  RoomEvent changed;
  changed.kind = RoomEventKind::PropertiesChanged;
  changed.sender = BOB;
  changed.properties = Multi()->Data();
  changed.properties[std::string("HomePlayer") + BOB] = ArmyText(bobArmy);
  Link().Push(changed);
  game->Advance();
  ASSERT_EQ(Link().Of("startGame").size(), 1u);

  Started("7", Multi()->Username(), Multi()->Username());
  EXPECT_TRUE(Multi()->IsMyTurn());
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::LeftSide);
  EXPECT_EQ(Multi()->RealEnemyUsername(), "Bob");
  auto& enemies = SoldierManager::Instance()->EnemyList();
  ASSERT_EQ(enemies.size(), bobArmy.size());
  EXPECT_EQ(enemies[0]->CurrentTile()->Row(), 0);
  EXPECT_EQ(enemies[0]->CurrentTile()->Column(), 11) << "row 0, column 0 lands on column 11";
  ASSERT_EQ(bobArmy[4], "4,0,BlueFlag");
  EXPECT_EQ(enemies[4]->PieceName(), "RedFlag") << "the sender's own flag is the opponent's flag here";
  EXPECT_TRUE(enemies[1]->IsHidden());
  // A third user's join, or a second start, changes nothing now.
  Link().Push(joined);
  Started("7", BOB, BOB);
  EXPECT_EQ(Link().Of("startGame").size(), 1u);
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::LeftSide);
  EXPECT_EQ(enemies.size(), bobArmy.size());
  ASSERT_TRUE(game->StepUntil(300, [] { return GameManager::Instance() != nullptr; }));
}

TEST_F(OnlinePairing, TheJoinerPassesOverUnfitRoomsAndSearchesOnWhenItsJoinFails) {
  ConnectAndSearch({{"1", "a", "a", 2, 30, 2}, {"2", "b", "b", 2, 30, 1}, {"3", "c", "c", 2, 30, 1}});
  auto answerInfo = [&](std::vector<std::string> users, std::string password) {
    RoomEvent& info = Link().Answer("getRoomInfo");
    info.users = std::move(users);
    info.properties = {{"Password", password}};
    game->Advance();
  };
  answerInfo({"a", "a2"}, Password());
  EXPECT_EQ(Status(), "Room Information: 1 2");
  answerInfo({"b"}, Password() == "00000" ? "11111" : "00000");
  answerInfo({"c#1"}, Password());
  EXPECT_EQ(Status(), "Joining Room...");
  const auto asked = Link().Of("getRoomInfo");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].room, "3");

  // Someone faster filled room 3.
  Link().Answer("joinRoom", 12);
  game->Advance();
  EXPECT_EQ(Status(), "Getting Rooms in range...");
  ASSERT_EQ(Link().Of("getRooms").size(), 2u);
  Link().Answer("getRooms").rooms = {{"4", "c#1", "c#1", 2, 30, 1}};
  game->Advance();
  answerInfo({"c#1"}, Password());
  Link().Answer("joinRoom").room.id = "4";
  game->Advance();
  const auto updates = Link().Of("updateProperties");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_TRUE(updates[0].body["set"].contains("AwayPlayer"));
  EXPECT_EQ(Link().Of("subscribeRoom").size(), 1u);

  nlohmann::json room = Multi()->Data();
  room["HomePlayerc#1"] = ArmyText(DefaultEntries());
  RoomEvent changed;
  changed.kind = RoomEventKind::PropertiesChanged;
  changed.properties = room;
  Link().Push(changed);
  Started("4", "c#1", "c#1");
  EXPECT_FALSE(Multi()->IsMyTurn());
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::RightSide);
  EXPECT_EQ(Multi()->RealEnemyUsername(), "c");
  // Flipped: the opponent stands on its own placement columns, the local army on the right.
  auto& enemies = SoldierManager::Instance()->EnemyList();
  ASSERT_EQ(enemies.size(), DefaultEntries().size());
  EXPECT_EQ(enemies[20]->CurrentTile()->Row(), 2);
  EXPECT_EQ(enemies[20]->CurrentTile()->Column(), 2) << "2,2,Zombie3 is back on its own tile";
  for (auto& piece : SoldierManager::Instance()->LocalPlayerList()) EXPECT_GE(piece->CurrentTile()->Column(), 8);
}

TEST_F(OnlinePairing, AJoinerWhoseCreatorLeftLeavesTooAndPassesOverRoomsWithoutTheirCreator) {
  ConnectAndSearch({{"4", "c#1", "c#1", 2, 30, 1}});
  RoomEvent& info = Link().Answer("getRoomInfo");
  info.users = {"c#1"};
  info.properties = {{"Password", Password()}};
  game->Advance();
  Link().Answer("joinRoom").room.id = "4";
  game->Advance();

  // The creator leaves before the start (it moved to an older room): the joiner leaves too, so
  // no room is left with a joiner alone in it, and it passes over such a room of another.
  RoomEvent creatorLeft;
  creatorLeft.kind = RoomEventKind::UserLeft;
  creatorLeft.room.id = "4";
  creatorLeft.user = "c#1";
  Link().Push(creatorLeft);
  game->Advance();
  ASSERT_EQ(Link().Of("leaveRoom").size(), 1u);
  EXPECT_EQ(Link().Of("leaveRoom")[0].room, "4");
  ASSERT_EQ(Link().Of("getRooms").size(), 2u);
  Link().Answer("getRooms").rooms = {{"5", "d#1", "d#1", 2, 30, 1}};
  game->Advance();
  RoomEvent& orphan = Link().Answer("getRoomInfo");
  orphan.users = {"e#1"};
  orphan.room.owner = "d#1";
  orphan.properties = {{"Password", Password()}};
  game->Advance();
  EXPECT_EQ(Link().Of("joinRoom").size(), 1u) << "no join of a room without its creator";
  EXPECT_EQ(Link().Of("createRoom").size(), 1u);
}

TEST_F(OnlinePairing, AnswersAfterACancelChangeNothing) {
  ConnectAndSearch({});
  Multi()->Disconnect();
  RecordingRoomLink& link = Link();
  const std::size_t asked = link.requests.size();
  link.Answer("createRoom").room.id = "7";
  RoomEvent started;
  started.kind = RoomEventKind::GameStarted;
  started.roomId = "7";
  started.nextTurn = Multi()->Username();
  link.Push(started);
  game->Advance(3);
  EXPECT_EQ(link.requests.size(), asked) << "no join, no start";
  EXPECT_TRUE(SoldierManager::Instance()->EnemyList().empty());
  EXPECT_EQ(Multi()->CurrentPhase(), MultiPlayerManager::Phase::Idle);
}

TEST_F(OnlinePairing, ALostConnectionBeforeTheMatchIsShown) {
  ConnectAndSearch({});
  RoomEvent lost;
  lost.kind = RoomEventKind::ConnectionLost;
  Link().Push(lost);
  game->Advance();
  EXPECT_EQ(Status(), "The connection to the room service was lost.");
  Multi()->ConnectGame();
  EXPECT_EQ(Status(), "Connecting...") << "a new attempt can follow";
}

// A pairing that cannot go on ends at once with what failed and why, whichever request
// failed, and a new attempt can follow. (Without a reason from the link, the code is shown.)
TEST_F(OnlinePairing, AFailedConnectionSearchOrCreationSaysWhatWentWrong) {
  struct Case {
    const char* failing;  // the request answered with the failure; "lost" for a lost connection
    std::uint8_t code;
    std::string reason;
    std::string shown;
  };
  const Case cases[] = {
      {"connect", RoomEvent::CONNECTION_FAILED, "connection refused by 127.0.0.1:7171",
       "The room service cannot be reached: connection refused by 127.0.0.1:7171."},
      {"connect", RoomEvent::CONNECTION_FAILED, "", "The room service cannot be reached."},
      {"connect", 1, "unknown application key or bad signature",
       "The room service refused the connection: unknown application key or bad signature."},
      {"connect", 4, "", "The room service refused the connection: the service answered code 4."},
      {"getRooms", 8, "too many requests", "The room search failed: too many requests."},
      {"getRooms", RoomEvent::CONNECTION_FAILED, "not connected", "The room search failed: not connected."},
      {"createRoom", 13, "one of the service's limits is reached",
       "The room could not be created: one of the service's limits is reached."},
      {"lost", RoomEvent::CONNECTION_FAILED, "the service at 127.0.0.1:7171 stopped answering",
       "The connection to the room service was lost: the service at 127.0.0.1:7171 stopped answering."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SetUp();
    Multi()->ConnectGame();
    const std::string failing = c.failing;
    if (failing != "connect") {
      Link().Answer("connect");
      game->Advance();
    }
    if (failing == "createRoom") {
      Link().Answer("getRooms");
      game->Advance();
    }
    if (failing == "lost") {
      RoomEvent lost;
      lost.kind = RoomEventKind::ConnectionLost;
      lost.code = c.code;
      lost.reason = c.reason;
      Link().Push(lost);
    } else {
      Link().Answer(failing, c.code).reason = c.reason;
    }
    game->Advance();
    EXPECT_EQ(Status(), c.shown);
    EXPECT_EQ(Multi()->Status(), c.shown) << "what the window shows, kept for a scene without it";
    EXPECT_EQ(Multi()->CurrentPhase(), MultiPlayerManager::Phase::Idle);
    Multi()->ConnectGame();
    EXPECT_EQ(Status(), "Connecting...") << "a new attempt can follow";
  }
}

TEST_F(OnlinePairing, TheStatusWindowShowsTheTimeWaited) {
  Multi()->ConnectGame();
  game->AdvanceSeconds(3.1);
  auto* text = Globals::Instance()->StageObject("StatusTimeTxt")->GetComponent<Text>();
  EXPECT_EQ(text->GetText(), "Waited 3 s");
  Link().Answer("connect");
  game->Advance();
  EXPECT_EQ(text->GetText(), "Waited 0 s") << "each stage counts from its own start";
}

TEST_F(OnlinePairing, AReceivedArmyThatCannotBePlayedIsRefusedBeforeAnythingIsBuilt) {
  std::string many;
  nlohmann::json full = nlohmann::json::array({"0,0,BlueFlag"});
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      if (row || column) full.push_back(std::to_string(row) + "," + std::to_string(column) + ",Zombie2");
  full.push_back("8,3,Bomb");  // the 37th piece, on a tile already used
  std::vector<std::string> sevenBombs = DefaultEntries();
  for (std::string& entry : sevenBombs)
    if (entry == "0,0,Zombie2") entry = "0,0,Bomb";
  const std::vector<std::string> fullDefault = DefaultEntries();
  const std::vector<std::string> tooFew(fullDefault.begin(), fullDefault.begin() + 10);
  const nlohmann::json bad[] = {
      ArmyText(sevenBombs),  // the army check: at most six bombs
      ArmyText(tooFew),      // the army check: twenty pieces besides the flag
      ArmyText({"0,0,RedFlag", "1,1,Zombie5"}),
      "not json",
      nlohmann::json::object().dump(),
      nlohmann::json::array({1, 2}).dump(),
      ArmyText({"0,0,BlueFlag", "1,1"}),
      ArmyText({"0,0,BlueFlag", "1,1,Zombie5,x"}),
      ArmyText({"0,0,BlueFlag", "x,1,Zombie5"}),
      ArmyText({"0,0,BlueFlag", "01,1,Zombie5"}),
      ArmyText({"0,0,BlueFlag", "1,1,Dragon"}),
      ArmyText({"0,0,BlueFlag", "1,1,Zombie5!"}),
      ArmyText({"0,0,BlueFlag", "1,4,Zombie5"}),
      ArmyText({"0,0,BlueFlag", "9,1,Zombie5"}),
      ArmyText({"0,0,BlueFlag", "0,0,Zombie5"}),
      ArmyText({"1,1,Zombie5"}),
      ArmyText({"0,0,BlueFlag", "1,1,BlueFlag"}),
      full.dump(),
  };
  for (const auto& army : bad) {
    SCOPED_TRACE(army.dump());
    SetUp();
    PairAsCreator(army);
    Started("7", Multi()->Username(), Multi()->Username());
    EXPECT_EQ(Status(), "The opponent's army cannot be played.");
    EXPECT_TRUE(SoldierManager::Instance()->EnemyList().empty());
    EXPECT_EQ(Link().Of("disconnect").size(), 1u);
    game->Advance(120);
    EXPECT_EQ(GameManager::Instance(), nullptr) << "no match starts";
  }
}

// Records what the adapter's events carry.
struct Probe {
  std::vector<std::string> heard;
  void Created(bool ok, const std::string& id) { heard.push_back("create " + std::to_string(ok) + " [" + id + "]"); }
  void Searched(bool ok, const RoomEvent* found) {
    heard.push_back("search " + std::to_string(ok) + (found ? " result" : " none"));
  }
  void Joined(bool ok, const std::string& id) { heard.push_back("join " + std::to_string(ok) + " [" + id + "]"); }
};

TEST_F(OnlinePairing, TheAdapterPassesFailuresOnAndHandlesLeavesAndPropertyMaps) {
  Probe probe;
  Listener::OnCreateRoom().Subscribe(Listener::CreateRoomHandler::Of<Probe, &Probe::Created>(probe));
  Listener::OnRoomsInRange().Subscribe(Listener::RoomsInRangeHandler::Of<Probe, &Probe::Searched>(probe));
  Listener::OnJoinRoom().Subscribe(Listener::JoinRoomHandler::Of<Probe, &Probe::Joined>(probe));
  LogCapture log;
  Link().Answer("createRoom", 13).room.id = "7";
  Link().Answer("getRooms", 17);
  Link().Answer("joinRoom", 12).room.id = "7";
  game->Advance();
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"create 0 []", "search 0 none", "join 0 []"}));
  EXPECT_TRUE(log.Contains("onJoinRoomDone : 12"));
  Listener::OnCreateRoom().Unsubscribe(Listener::CreateRoomHandler::Of<Probe, &Probe::Created>(probe));
  Listener::OnRoomsInRange().Unsubscribe(Listener::RoomsInRangeHandler::Of<Probe, &Probe::Searched>(probe));
  Listener::OnJoinRoom().Unsubscribe(Listener::JoinRoomHandler::Of<Probe, &Probe::Joined>(probe));

  RoomEvent emptied;
  emptied.kind = RoomEventKind::PropertiesChanged;
  emptied.sender = BOB;
  Link().Push(emptied);
  game->Advance();
  EXPECT_TRUE(Multi()->Data().empty()) << "the map is replaced, not merged";

  // In a running match: a leave naming the local user only writes its line; the opponent's
  // leave wins the match, once.
  SetUp();
  PairAsCreator(ArmyText(DefaultEntries()));
  Started("7", Multi()->Username(), Multi()->Username());
  ASSERT_TRUE(game->StepUntil(300, [] { return GameManager::Instance() && Globals::IS_IN_GAME; }));
  auto left = [&](const std::string& user) {
    RoomEvent event;
    event.kind = RoomEventKind::UserLeft;
    // Moved in from a string: GCC 12 at -O3 misreads the copy of a literal here as an
    // overlapping one (-Wrestrict).
    event.room.id = std::string("7");
    event.user = user;
    Link().Push(event);
    game->Advance();
  };
  left(Multi()->Username());
  EXPECT_FALSE(GameManager::Instance()->IsGameOver());
  left(BOB);
  ASSERT_TRUE(GameManager::Instance()->IsGameOver());
  auto text = [](const char* name) { return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText(); };
  EXPECT_EQ(text("MsgWinner"), "Bob gave up");
  EXPECT_EQ(text("TitleWinner"), "You Won !");
  left("Carl#3");
  EXPECT_EQ(text("MsgWinner"), "Bob gave up");
}

TEST_F(OnlinePairing, HandlersLeaveTheEventsWithTheirManager) {
  EXPECT_EQ(Listener::OnConnect().SubscriberCount(), 1u);
  EXPECT_EQ(Listener::OnMoveCompleted().SubscriberCount(), 1u);
  {
    // Another engine has lists of its own.
    HeadlessGame other;
    EXPECT_EQ(Listener::OnConnect().SubscriberCount(), 0u);
  }
  Destroy(Multi()->Object());
  game->Advance();
  EXPECT_EQ(Listener::OnConnect().SubscriberCount(), 0u);
  EXPECT_EQ(Listener::OnGameStarted().SubscriberCount(), 0u);
}

}  // namespace
}  // namespace horde
