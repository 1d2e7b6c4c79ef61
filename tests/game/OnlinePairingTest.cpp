// Pairing two players in a fair room through the online manager, with the room service played
// by the test on a recording link: what the manager asks for, what the status window shows,
// the army it commits to, the opponent's layout it plays, and what late or failed answers do.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// Drives MultiPlayerManager inside a headless game, one step at a time: a test calls the manager,
// answers a recorded request by its name or pushes a RoomEvent, then advances a frame so that the
// manager reacts. Pairing runs from connect and getRooms either to createRoom or through
// getRoomInfo to joinRoom, then to an exchange of armies as room properties and the start event.
// Results are read from the status text, the recorded requests and SoldierManager's enemy list.
// Users carry service names such as this one, of which the part before "#" is displayed.
constexpr const char* BOB = "Bob#638700000000000002";

class OnlinePairing : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<ArmyEntry> army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error)) << error;
    // The army and the user name go into shared storage before the scene loads, so that whatever
    // reads them at the scene's start finds them.
    ArmyFile::StoreAsStrategy(army);
    PreferenceStore::Shared().SetString("Username", "Ann");
    // make_unique would build the new game before the assignment drops the old one, so without
    // this reset two engines would overlap when SetUp runs again.
    game.reset();  // one engine at a time
    game = std::make_unique<HeadlessGame>();
    // With this frame length 50 frames make one second of game time.
    game->Backend().frameSeconds = 0.02;
    ASSERT_TRUE(game->LoadScene("Main_Scene"));
    game->Advance();
    // The scene's start may have filled the list already; the saved strategy is loaded only when
    // it has not.
    if (SoldierManager::Instance()->LocalPlayerList().empty()) SoldierManager::Instance()->LoadStrategy();
    Globals::IS_SINGLE_PLAYER = false;
    // The helpers below use the manager without a null check, so a missing one has to stop the
    // setup here.
    ASSERT_NE(Multi(), nullptr);
  }
  void TearDown() override {
    game.reset();
    // These flags are static and outlive the game, so they are put back for tests that run later
    // in the same process.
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
  /// The built-in army's layout: the tiles of a playable army for the opponent.
  static nlohmann::json DefaultLayout() {
    std::vector<ArmyEntry> army;
    std::string error;
    ArmyFile::Read(std::string(HORDE_ASSETS_DIR) + "/" + ArmyFile::DEFAULT_ARMY, army, error);
    nlohmann::json layout = nlohmann::json::array();
    for (const auto& entry : army) layout.push_back(std::to_string(entry.row) + "," + std::to_string(entry.column));
    return layout;
  }
  /// One side's army in the start of a fair match: its user and its layout.
  static nlohmann::json SideArmy(const std::string& user, const nlohmann::json& layout) {
    nlohmann::json army = nlohmann::json::object();
    army["user"] = user;
    army["layout"] = layout;
    return army;
  }
  /// A fair room with one user waiting in it.
  static RoomSummary WaitingRoom(const std::string& id, const std::string& owner) {
    return {id, owner, owner, 2, 30, 1, true};
  }

  /// Connects and answers the search with `found` rooms.
  void ConnectAndSearch(std::vector<RoomSummary> found) {
    // On return the manager has already acted on the search: with no rooms it has asked for
    // createRoom, with rooms it has asked for information about the first.
    Multi()->ConnectGame();
    Link().Answer("connect");
    game->Advance();
    // Answer hands back the event itself, so its fields must be filled in before the next Advance
    // delivers it.
    Link().Answer("getRooms").rooms = std::move(found);
    game->Advance();
  }

  /// Pairs as the creator of room "7" with Bob as the joiner; returns once the start was asked.
  void PairAsCreator() {
    ConnectAndSearch({});
    Link().Answer("createRoom").room.id = "7";
    game->Advance();
    RoomEvent joined;
    joined.kind = RoomEventKind::UserJoined;
    joined.room = {"7", Multi()->Username(), Multi()->Username(), 2, 30, 0, true};
    joined.user = BOB;
    Link().Push(joined);
    game->Advance();
  }

  /// The service opens the match of `room` with `left` to move first.
  void Opened(const std::string& room, const std::string& left, const std::string& right) {
    RoomEvent opened;
    opened.kind = RoomEventKind::MatchOpened;
    opened.roomId = room;
    opened.fields =
        nlohmann::json::object({{"matchId", "0123456789abcdef0123456789abcdef"}, {"left", left}, {"right", right}});
    Link().Push(opened);
    game->Advance();
  }

  /// Both have committed: the match starts with both layouts (`leftLayout` of the left side).
  void Started(const std::string& room, const std::string& left, const nlohmann::json& leftLayout,
               const std::string& right, const nlohmann::json& rightLayout) {
    RoomEvent started;
    started.kind = RoomEventKind::GameStarted;
    started.roomId = room;
    started.sender = left;
    started.nextTurn = left;
    started.fields = nlohmann::json::object();
    started.fields["armies"] = nlohmann::json::array({SideArmy(left, leftLayout), SideArmy(right, rightLayout)});
    Link().Push(started);
    game->Advance();
  }

  /// A running match in room "7" in which Bob, on the left, moves first.
  void PlayWithBobFirst() {
    PairAsCreator();
    Opened("7", BOB, Multi()->Username());
    Started("7", BOB, DefaultLayout(), Multi()->Username(), DefaultLayout());
    ASSERT_TRUE(game->StepUntil(300, [] { return GameManager::Instance() && Globals::IS_IN_GAME; }));
  }
  /// The service relays Bob's `move` text; this game moves next.
  void BobSends(const std::string& move) {
    RoomEvent moved;
    moved.kind = RoomEventKind::MoveCompleted;
    moved.roomId = "7";
    moved.sender = BOB;
    moved.nextTurn = Multi()->Username();
    moved.move = move;
    Link().Push(moved);
  }

  /// The service's verdict on the match of room "7".
  void Ended(const std::string& winner, const std::string& end, const std::string& text,
             const std::string& verdictFault = "") {
    RoomEvent ended;
    ended.verdictFault = verdictFault;
    ended.kind = RoomEventKind::MatchEnded;
    ended.roomId = "7";
    ended.fields = nlohmann::json::object({{"end", end}, {"verdict", "asPlayed"}, {"winner", winner}, {"text", text}});
    Link().Push(ended);
    game->Advance();
  }

  // Held by pointer so that SetUp and TearDown can end the engine at a chosen moment.
  std::unique_ptr<HeadlessGame> game;
};

// The "#" and the ticks are kept whole and only the name is shortened. With 18 digits, 64 - 1 - 18
// leaves 45 bytes, so 80 letters become 45. A name of 46 bytes ending in a two-byte letter is cut
// to 44, because a cut at 45 would split that letter.
TEST(ServiceUsername, IsTheCleanNameAndTheTicksWithinTheServiceLimit) {
  const std::string ticks = "638700000000000001";
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::string longName(80, 'x');
  const std::string umlauts =
      std::string(22, 'a') + "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4";  // 22 + 12 bytes
  // In the second case \x7f is the delete character and goes like the tab and the newline. The
  // escape ends before the "n", which is no hex digit, so all three letters remain.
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
    // size counts bytes, which is what the limit is about; a name with umlauts has fewer letters
    // than bytes.
    EXPECT_LE(name.size(), MultiPlayerManager::MAX_SERVICE_NAME_BYTES);
  }
  EXPECT_EQ(MultiPlayerManager::ParseUsername("A#B#" + ticks), "A");
}

TEST_F(OnlinePairing, ASecondAttemptKeepsTheSameServiceNameAndAFreshLink) {
  Multi()->ConnectGame();
  const std::string first = Multi()->Username();
  EXPECT_EQ(first.substr(0, 4), "Ann#");
  EXPECT_EQ(Status(), "Connecting...");
  // A recorded connect request carries the user name in its room field.
  EXPECT_EQ(Link().Of("connect").at(0).room, first);
  Multi()->Disconnect();
  EXPECT_FALSE(Globals::Instance()->StageObject("StatusConnectionWindow")->ActiveSelf());
  // Kept only to compare addresses. It must not be read after the next ConnectGame, which may have
  // ended that link.
  RecordingRoomLink* old = &Link();
  Multi()->ConnectGame();
  EXPECT_EQ(Multi()->Username(), first);
  EXPECT_NE(&Link(), old) << "answers meant for the cancelled attempt cannot reach this one";
}

TEST_F(OnlinePairing, TheCreatorStartsOnceTheJoinerIsInAndCommitsToItsArmyWhenTheMatchOpens) {
  ConnectAndSearch({});
  const auto created = Link().Of("createRoom");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].room, Multi()->Username()) << "a room named after its creator";
  EXPECT_EQ(created[0].body["turnTime"], 30) << "the 30 s a turn gets";
  EXPECT_EQ(created[0].body["properties"]["Password"], Password());
  EXPECT_EQ(created[0].body["properties"].size(), 1u) << "no army in the room: " << created[0].body.dump();

  Link().Answer("createRoom").room.id = "7";
  game->Advance();
  EXPECT_EQ(Status(), "Created Room!");
  EXPECT_EQ(Link().Of("joinRoom").size(), 1u);
  EXPECT_EQ(Link().Of("subscribeRoom").size(), 1u);

  RoomEvent joined;
  joined.kind = RoomEventKind::UserJoined;
  joined.room = {"7", Multi()->Username(), Multi()->Username(), 2, 30, 0, true};
  joined.user = BOB;
  Link().Push(joined);
  game->Advance();
  EXPECT_EQ(Status(), "User Bob Joined Room!");
  ASSERT_EQ(Link().Of("startGame").size(), 1u) << "the joiner is in: nothing else to wait for";
  EXPECT_TRUE(Link().Of("updateProperties").empty()) << "no army is published";

  // The match opens: the local army is committed, every piece where it stands, in list order.
  Opened("7", Multi()->Username(), BOB);
  const auto commits = Link().Of("commitArmy");
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].body["matchId"], "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(commits[0].body["side"], 0);
  const auto& own = SoldierManager::Instance()->LocalPlayerList();
  const nlohmann::json& army = commits[0].body["army"];
  ASSERT_EQ(army.size(), own.size());
  int flags = 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(army[i][0], own[i]->CurrentTile()->Row());
    EXPECT_EQ(army[i][1], own[i]->CurrentTile()->Column());
    EXPECT_EQ(army[i][3], own[i]->Rank()) << i;
    if (army[i][2] == 3) {
      ++flags;
      EXPECT_EQ(army[i], nlohmann::json::array({4, 0, 3, 0})) << "the built-in army's flag: kind 3, no rank";
    }
  }
  EXPECT_EQ(flags, 1);
  EXPECT_EQ(GameManager::Instance(), nullptr) << "the start waits for both commitments";

  Started("7", Multi()->Username(), DefaultLayout(), BOB, DefaultLayout());
  EXPECT_TRUE(Multi()->IsMyTurn());
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::LeftSide);
  EXPECT_EQ(Multi()->RealEnemyUsername(), "Bob");
  auto& enemies = SoldierManager::Instance()->EnemyList();
  ASSERT_EQ(enemies.size(), DefaultLayout().size());
  EXPECT_EQ(enemies[0]->CurrentTile()->Row(), 0);
  EXPECT_EQ(enemies[0]->CurrentTile()->Column(), 11) << "row 0, column 0 lands on column 11";
  for (auto& enemy : enemies) {
    EXPECT_EQ(enemy->PieceName(), SoldierManager::Instance()->StandInName()) << "no opponent's rank is known";
    EXPECT_TRUE(enemy->IsHidden());
  }
  // A third user's join, or a second start, changes nothing now.
  Link().Push(joined);
  Started("7", BOB, DefaultLayout(), Multi()->Username(), DefaultLayout());
  EXPECT_EQ(Link().Of("startGame").size(), 1u);
  EXPECT_EQ(Link().Of("commitArmy").size(), 1u);
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::LeftSide);
  EXPECT_EQ(enemies.size(), DefaultLayout().size());
  ASSERT_TRUE(game->StepUntil(300, [] { return GameManager::Instance() != nullptr; }));
}

TEST_F(OnlinePairing, TheJoinerPassesOverUnfitRoomsAndSearchesOnWhenItsJoinFails) {
  ConnectAndSearch({{"0", "z", "z", 2, 30, 1, false},
                    {"1", "a", "a", 2, 30, 2, true},
                    WaitingRoom("2", "b"),
                    WaitingRoom("3", "c#1")});
  auto answerInfo = [&](std::vector<std::string> users) {
    RoomEvent& info = Link().Answer("getRoomInfo");
    info.users = std::move(users);
    game->Advance();
  };
  ASSERT_EQ(Link().Of("getRoomInfo").at(0).room, "1") << "an older room, which hides nothing, is passed over";
  answerInfo({"a", "a2"});
  EXPECT_EQ(Status(), "Room Information: 1 2");
  answerInfo({"b"});
  EXPECT_EQ(Status(), "Joining Room...");
  // The service checks the password at the join: room 2 has another.
  ASSERT_EQ(Link().Of("joinRoom").size(), 1u);
  EXPECT_EQ(Link().Of("joinRoom")[0].room, "2");
  EXPECT_EQ(Link().Of("joinRoom")[0].body["password"], Password());
  Link().Answer("joinRoom", 16);
  game->Advance();
  answerInfo({"c#1"});
  const auto asked = Link().Of("getRoomInfo");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].room, "3");

  // Someone faster filled room 3: no room is left, so the joiner opens one of its own.
  Link().Answer("joinRoom", 12);
  game->Advance();
  ASSERT_EQ(Link().Of("createRoom").size(), 1u);
  EXPECT_EQ(Link().Of("createRoom")[0].room, MultiPlayerManager::NAMED_ROOM);

  // Next time a room is found and joined: the joiner plays the right side.
  SetUp();
  ConnectAndSearch({WaitingRoom("4", "c#1")});
  answerInfo({"c#1"});
  Link().Answer("joinRoom").room.id = "4";
  game->Advance();
  EXPECT_TRUE(Link().Of("updateProperties").empty()) << "no army is published";
  EXPECT_EQ(Link().Of("subscribeRoom").size(), 1u);

  Opened("4", "c#1", Multi()->Username());
  ASSERT_EQ(Link().Of("commitArmy").size(), 1u);
  EXPECT_EQ(Link().Of("commitArmy")[0].body["side"], 1);
  Started("4", "c#1", DefaultLayout(), Multi()->Username(), DefaultLayout());
  EXPECT_FALSE(Multi()->IsMyTurn());
  EXPECT_EQ(Multi()->PlayerSide(), GameSide::RightSide);
  EXPECT_EQ(Multi()->RealEnemyUsername(), "c");
  // Flipped: the opponent stands on its own placement columns, the local army on the right.
  auto& enemies = SoldierManager::Instance()->EnemyList();
  ASSERT_EQ(enemies.size(), DefaultLayout().size());
  ASSERT_EQ(DefaultLayout()[20], "2,2");
  EXPECT_EQ(enemies[20]->CurrentTile()->Row(), 2);
  EXPECT_EQ(enemies[20]->CurrentTile()->Column(), 2) << "2,2 is back on its own tile";
  for (auto& piece : SoldierManager::Instance()->LocalPlayerList()) EXPECT_GE(piece->CurrentTile()->Column(), 8);
}

TEST_F(OnlinePairing, AJoinerWhoseCreatorLeftLeavesTooAndPassesOverRoomsWithoutTheirCreator) {
  ConnectAndSearch({WaitingRoom("4", "c#1")});
  RoomEvent& info = Link().Answer("getRoomInfo");
  info.users = {"c#1"};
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
  Link().Answer("getRooms").rooms = {WaitingRoom("5", "d#1")};
  game->Advance();
  RoomEvent& orphan = Link().Answer("getRoomInfo");
  orphan.users = {"e#1"};
  orphan.room.owner = "d#1";
  game->Advance();
  EXPECT_EQ(Link().Of("joinRoom").size(), 1u) << "no join of a room without its creator";
  EXPECT_EQ(Link().Of("createRoom").size(), 1u);
}

TEST_F(OnlinePairing, AnswersAfterACancelChangeNothing) {
  ConnectAndSearch({});
  Multi()->Disconnect();
  RecordingRoomLink& link = Link();
  // Counted after Disconnect, so that a request made by the cancelling itself does not disturb the
  // comparison.
  const std::size_t asked = link.requests.size();
  link.Answer("createRoom").room.id = "7";
  RoomEvent started;
  started.kind = RoomEventKind::GameStarted;
  started.roomId = "7";
  // The start names the local user as next to move, so only the cancelled state can keep the match
  // from being set up.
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
  // No Disconnect comes first: losing the connection must by itself leave the manager ready to
  // connect.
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
  // A little over three seconds, so that rounding in the summed frame times cannot leave the count
  // at 2.
  game->AdvanceSeconds(3.1);
  auto* text = Globals::Instance()->StageObject("StatusTimeTxt")->GetComponent<Text>();
  EXPECT_EQ(text->GetText(), "Waited 3 s");
  Link().Answer("connect");
  game->Advance();
  EXPECT_EQ(text->GetText(), "Waited 0 s") << "each stage counts from its own start";
}

TEST_F(OnlinePairing, AnOpponentsLayoutThatCannotBePlayedIsRefusedBeforeAnythingIsBuilt) {
  using nlohmann::json;
  json full = json::array();
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column) full.push_back(std::to_string(row) + "," + std::to_string(column));
  json tooMany = full;
  tooMany.push_back("8,3");  // the 37th piece, on a tile already used
  json twice = DefaultLayout();
  twice[1] = twice[0];
  struct Case {
    const char* what;
    json armies;
  };
  const auto withBob = [&](const json& layout) {
    return json::array({SideArmy("me", DefaultLayout()), SideArmy(BOB, layout)});
  };
  const Case cases[] = {
      {"no armies", json()},
      {"one army", json::array({SideArmy(BOB, DefaultLayout())})},
      {"another user's", json::array({SideArmy("me", DefaultLayout()), SideArmy("Carl#3", DefaultLayout())})},
      {"no layout", json::array({json::object({{"user", "me"}}), json::object({{"user", BOB}})})},
      {"empty", withBob(json::array())},
      {"not a list", withBob("0,0")},
      {"37 pieces", withBob(tooMany)},
      {"a tile twice", withBob(twice)},
      {"off the home columns", withBob(json::array({"0,0", "1,4"}))},
      {"off the board", withBob(json::array({"0,0", "9,1"}))},
      {"not a tile", withBob(json::array({"0,0", "1"}))},
      {"not a number", withBob(json::array({"0,0", "x,1"}))},
      {"a sign", withBob(json::array({"0,0", "-1,1"}))},
      {"not a text", withBob(json::array({"0,0", json::array({1, 1})}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PairAsCreator();
    Opened("7", Multi()->Username(), BOB);
    RoomEvent started;
    started.kind = RoomEventKind::GameStarted;
    started.roomId = "7";
    started.sender = Multi()->Username();
    started.nextTurn = Multi()->Username();
    started.fields = json::object();
    started.fields["armies"] = c.armies;
    // The army of this side is named by its service name.
    if (started.fields["armies"].is_array() && !started.fields["armies"].empty() &&
        started.fields["armies"][0].value("user", "") == "me")
      started.fields["armies"][0]["user"] = Multi()->Username();
    Link().Push(started);
    game->Advance();
    EXPECT_EQ(Status(), "The opponent's army cannot be played.");
    EXPECT_TRUE(SoldierManager::Instance()->EnemyList().empty());
    EXPECT_EQ(Link().Of("disconnect").size(), 1u);
    game->Advance(120);
    EXPECT_EQ(GameManager::Instance(), nullptr) << "no match starts";
  }
}

// Every piece where it stands: what "nothing changed on the board" compares.
std::vector<std::tuple<std::string, int, int>> Snapshot() {
  std::vector<std::tuple<std::string, int, int>> board;
  for (auto* list : {&SoldierManager::Instance()->LocalPlayerList(), &SoldierManager::Instance()->EnemyList()})
    for (auto& piece : *list)
      if (piece && piece->CurrentTile())
        board.emplace_back(piece->PieceName(), piece->CurrentTile()->Row(), piece->CurrentTile()->Column());
  return board;
}

// The service relays only moves it has checked on the public board; one that still cannot be
// played here (a faulty or hostile service) ends the match on this device before it touches
// the board. Bob moves first on the left: his stand-ins stand on his placement columns (0,3
// one of them, 1,2 boxed in by the others), this game's army mirrored on the right.
TEST_F(OnlinePairing, AMoveTheGameCannotPlayEndsTheMatchAndLeavesTheBoardAsItWas) {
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
      {R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})", "not this side's turn"},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":5})", "the tile cannot be reached"},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":1,"newTileColumn":4})", "the tile cannot be reached"},
      {R"({"oldTileRow":1,"oldTileColumn":2,"newTileRow":1,"newTileColumn":3})", "the tile cannot be reached"},
      {R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4,"RandomRank":5})",
       "a drawn rank goes only with a copycat's attack"},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":16})", drawn},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":-1})", drawn},
      {R"({"oldTileRow":2,"oldTileColumn":3,"newTileRow":2,"newTileColumn":4,"RandomRank":"7"})", drawn},
  };
  for (const auto& [move, reason] : bad) {
    SCOPED_TRACE(move);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(PlayWithBobFirst());
    const auto before = Snapshot();
    LogCapture log;
    BobSends(move);
    game->Advance();
    ASSERT_TRUE(GameManager::Instance()->IsGameOver());
    EXPECT_EQ(Globals::Instance()->StageObject("MsgWinner")->GetComponent<Text>()->GetText(),
              "The opponent's game sent a move that cannot be played.");
    EXPECT_TRUE(log.Contains("The opponent's move was refused: " + reason));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Link().Of("disconnect").size(), 1u) << "the game leaves the service";
  }
}

// A fight whose openings the link found untrue to the start's commitments (a service that
// made up a piece) is not played: neither player can be held to it, and the match is cut off.
TEST_F(OnlinePairing, AFightTheServiceMadeUpCutsTheMatchOff) {
  ASSERT_NO_FATAL_FAILURE(PlayWithBobFirst());
  const auto before = Snapshot();
  RoomEvent fight;
  fight.kind = RoomEventKind::FightOpened;
  fight.roomId = "7";
  fight.fields = nlohmann::json::object({{"fight", 0}, {"drawnRank", -1}, {"nextTurn", BOB}});
  fight.openingsHold = false;
  Link().Push(fight);
  game->Advance();
  ASSERT_TRUE(GameManager::Instance()->IsGameOver());
  auto text = [](const char* name) { return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText(); };
  EXPECT_EQ(text("TitleWinner"), "Match Cut Off");
  EXPECT_EQ(text("MsgWinner"), "The room service opened a piece its player never committed to: the match was cut off.");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Link().Of("disconnect").size(), 1u);
}

// A verdict the link's own judgement of the opened armies does not bear out gives nobody the
// match, and the player reads why.
TEST_F(OnlinePairing, AVerdictTheOpenedArmiesDoNotBearOutHasNoWinner) {
  ASSERT_NO_FATAL_FAILURE(PlayWithBobFirst());
  Ended(Multi()->Username(), "resigned", std::string(BOB) + " gave up.",
        std::string("this game's own check of the opened armies finds cheat by ") + BOB +
            " (piece 5 does not match its commitment), won by " + Multi()->Username() +
            ", where the room service says resigned, won by " + Multi()->Username());
  ASSERT_TRUE(GameManager::Instance()->IsGameOver());
  auto text = [](const char* name) { return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText(); };
  EXPECT_EQ(text("TitleWinner"), "Match Cut Off");
  const std::string shown = text("MsgWinner");
  EXPECT_EQ(shown.rfind("The room service's verdict does not hold, so the match has no winner: ", 0), 0u) << shown;
  EXPECT_NE(shown.find("cheat by Bob (piece 5"), std::string::npos) << "display names only: " << shown;
  EXPECT_EQ(shown.find('#'), std::string::npos) << shown;
}

// What is no move is not played, nor shown: the match goes on as it stands. Nor does a text
// written by the opponent's game end it.
TEST_F(OnlinePairing, AMessageThatIsNoMoveIsIgnored) {
  for (const char* text :
       {"not json", "[1,2]", R"({"something":"else"})", R"({"GameQuit":"Your flag was captured. You lost."})"}) {
    SCOPED_TRACE(text);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(PlayWithBobFirst());
    const auto before = Snapshot();
    BobSends(text);
    game->AdvanceSeconds(1);
    EXPECT_FALSE(GameManager::Instance()->IsGameOver());
    EXPECT_EQ(Snapshot(), before);
  }
}

// Records what the adapter's events carry.
struct Probe {
  // One line for each event in order of arrival. std::to_string turns a bool into 0 or 1, so a
  // failed creation without an id reads "create 0 []".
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

  // In a running match a leave changes nothing here: the service decides how it ends (a
  // leaver forfeits) and says so once, in its own words with the display names.
  SetUp();
  PairAsCreator();
  Opened("7", Multi()->Username(), BOB);
  Started("7", Multi()->Username(), DefaultLayout(), BOB, DefaultLayout());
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
  left(BOB);
  EXPECT_FALSE(GameManager::Instance()->IsGameOver()) << "the verdict is the service's";
  Ended(Multi()->Username(), "left", std::string(BOB) + " left the match.");
  ASSERT_TRUE(GameManager::Instance()->IsGameOver());
  auto text = [](const char* name) { return Globals::Instance()->StageObject(name)->GetComponent<Text>()->GetText(); };
  EXPECT_EQ(text("MsgWinner"), "Bob left the match.");
  EXPECT_EQ(text("TitleWinner"), "You Won !");
  left("Carl#3");
  Ended(BOB, "left", "Ann left the match.");
  EXPECT_EQ(text("MsgWinner"), "Bob left the match.") << "one verdict";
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
  EXPECT_EQ(Listener::OnJoinRoom().SubscriberCount(), 0u);
}

}  // namespace
}  // namespace horde
