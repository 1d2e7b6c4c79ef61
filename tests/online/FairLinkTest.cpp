// The game's link to a fair room over a real connection to the service on 127.0.0.1: it
// makes the match's seed when the army is committed, keeps it in a file of the player's own
// until the verdict, and makes every opening from it, so that the service finds the match
// played as committed.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestService.h"
#include "platform/net/FairVerdictCheck.h"
#include "platform/net/NetworkRooms.h"
#include "platform/services/RoomLink.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/PieceTable.h"

namespace horde {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Events arrive on the link's own thread; a missing one fails the test after a few seconds
// instead of hanging it.
class PolledLink {
 public:
  // RoomLinks::Open needs an installed opener, so NetworkRooms::Install has to run first, as SetUp
  // does. The folder decides which player's kept matches this link finds, so two links in one
  // process need two folders.
  PolledLink(const rooms::test::TestService& service, const fs::path& folder) {
    RoomLinkTarget target;
    target.port = service.Port();
    target.appKey = service.Config().appKey;
    target.secretKey = service.Config().secretKey;
    target.fairFolder = folder.string();
    link = RoomLinks::Open(target);
  }
  RoomLink& operator*() { return *link; }
  RoomLink* operator->() { return link.get(); }

  // Hands out the first event, in arrival order, that `wanted` accepts and leaves the others for
  // later calls. A test may therefore ask for events in another order than they came, and asking
  // twice for one kind gives the first and then the second.
  std::optional<RoomEvent> Next(const std::function<bool(const RoomEvent&)>& wanted) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& event : link->Poll()) seen.push_back(std::move(event));
      for (auto it = seen.begin(); it != seen.end(); ++it)
        if (wanted(*it)) {
          // Moved out before the erase, which destroys the element and invalidates the iterator;
          // the loop ends here, so neither is used again.
          RoomEvent found = std::move(*it);
          seen.erase(it);
          return found;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A caller that takes value() of this gets an exception, which fails its test just as
    // ASSERT_TRUE would.
    return std::nullopt;
  }
  // Both the kind and the id must match, so a reply to another request stays in `seen`. The
  // request is sent while the argument is evaluated, before the waiting starts.
  std::optional<RoomEvent> ReplyTo(std::uint64_t id) {
    return Next([id](const RoomEvent& e) { return e.kind == RoomEventKind::Reply && e.requestId == id; });
  }
  std::optional<RoomEvent> Next(RoomEventKind kind) {
    return Next([kind](const RoomEvent& e) { return e.kind == kind; });
  }

 private:
  std::unique_ptr<RoomLink> link;
  // Events polled but not asked for yet, oldest first. One that no test asks for stays here until
  // the link goes.
  std::vector<RoomEvent> seen;
};

// Columns are counted on the whole board, not from the mover's home side: Bob's front zombie,
// placed at column 3, moves from column 8.
std::string Move(int fromRow, int fromColumn, int toRow, int toColumn) {
  return json{
      {"oldTileRow", fromRow}, {"oldTileColumn", fromColumn}, {"newTileRow", toRow}, {"newTileColumn", toColumn}}
      .dump();
}

// The flag in a corner, a zombie of rank `front` at the front of the home columns (row 0,
// column 3, piece 1) and nineteen cheap zombies behind: the army a player is allowed.
std::vector<FairPiece> ArmyWithFront(int front) {
  // A piece's index in this list is the number it is opened and judged by, so the flag must stay
  // piece 0 and the front zombie piece 1.
  std::vector<FairPiece> army = {{8, 0, 3, 0}, {0, 3, 1, front}};
  // Column 0 gives 8 places without the flag's corner, column 1 gives 9 and column 2 the last 2:
  // 19 zombies, 21 pieces in all. The front zombie stands in column 3, which the loop does not
  // reach, so no tile is taken twice.
  for (int column = 0; column < 3 && army.size() < 21; ++column)
    for (int row = 0; row < 9 && army.size() < 21; ++row)
      if (row != 8 || column != 0) army.push_back({row, column, 1, 2});
  return army;
}

// Gives each test a folder name of its own, so a match kept by one run is not found by another.
// The folder is not made here: the links make what they need below it.
class FairLink : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkRooms::Install();
    folder = fs::temp_directory_path() / ("horde-fair-" + rooms::ConnectSignature::RandomHex(6));
  }
  void TearDown() override {
    // The links are locals of the test body and are gone by now, so the opener and the files can
    // go without a link still using them.
    RoomLinks::SetOpener(nullptr);
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(FairLink, PlaysAFightFromItsKeptSeedAndForgetsTheSeedAtTheVerdict) {
  rooms::test::TestService service(rooms::test::TestService::Settings(60000));
  PolledLink ann(service, folder / "ann"), bob(service, folder / "bob");
  ASSERT_TRUE(ann.ReplyTo(ann->Connect("Ann#1")).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->Connect("Bob#2")).value().IsSuccess());
  const RoomEvent created = ann.ReplyTo(ann->CreateTurnRoom("Ann#1", "Ann#1", 2, {{"Password", "24680"}}, 100)).value();
  ASSERT_TRUE(created.IsSuccess());
  const std::string room = created.room.id;
  EXPECT_TRUE(created.room.fair);
  // Ann takes a seat in her own room by a separate call and needs no password for it; the same
  // call from Bob is refused with code 16.
  ASSERT_TRUE(ann.ReplyTo(ann->JoinRoom(room)).value().IsSuccess());
  EXPECT_EQ(bob.ReplyTo(bob->JoinRoom(room)).value().code, 16) << "a fair room is joined with its password";
  ASSERT_TRUE(bob.ReplyTo(bob->JoinRoom(room, "24680")).value().IsSuccess());
  ASSERT_TRUE(ann.ReplyTo(ann->StartGame(room)).value().IsSuccess());

  // The fronts differ in rank so that the fight shows whose piece was opened on which side: Z7 is
  // Ann's, Z3 Bob's.
  const std::vector<FairPiece> annArmy = ArmyWithFront(7);
  const std::vector<FairPiece> bobArmy = ArmyWithFront(3);
  std::string matchId;
  // The match id comes with MatchOpened, so each side waits for that before it commits.
  // GameStarted carries both armies and is therefore awaited after this loop, not inside it.
  for (auto [link, army, side] : {std::tuple{&ann, annArmy, 0}, std::tuple{&bob, bobArmy, 1}}) {
    const RoomEvent opened = link->Next(RoomEventKind::MatchOpened).value();
    matchId = opened.fields.value("matchId", "");
    ASSERT_TRUE(link->ReplyTo((*link)->CommitArmy(room, matchId, side, army)).value().IsSuccess());
  }
  const fs::path annFile = folder / "ann" / (matchId + ".json");
  ASSERT_TRUE(fs::exists(annFile));
  struct stat status {};
  ASSERT_EQ(stat(annFile.c_str(), &status), 0);
  // st_mode also holds the file type, so the mask leaves just the permission bits to compare.
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the seed is the player's alone";
  // Read now because the file is gone after the verdict; the seed is compared further down with
  // the one opened at the end.
  const json kept = json::parse(std::ifstream(annFile));
  for (PolledLink* link : {&ann, &bob}) {
    const RoomEvent started = link->Next(RoomEventKind::GameStarted).value();
    EXPECT_EQ(started.fields["armies"].size(), 2u);
  }

  // Ann's zombie (board column 3) and Bob's (board column 11 - 3 = 8) meet in the middle.
  ann->SendMove(room, Move(0, 3, 0, 4));
  // Each move is sent after the other side has seen the one before, which keeps the turns in order
  // although the two links run on their own threads.
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 8, 0, 7));
  ASSERT_TRUE(ann.Next(RoomEventKind::MoveCompleted));
  ann->SendMove(room, Move(0, 4, 0, 5));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 7, 0, 6));
  ASSERT_TRUE(ann.Next(RoomEventKind::MoveCompleted));
  // Bob's zombie reached column 6 with the move before, so this step goes onto its tile and makes
  // Ann the attacker.
  ann->SendMove(room, Move(0, 5, 0, 6));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  // Each side opens its own piece 1, the front zombie. The fight is awaited after both replies,
  // since it shows both pieces.
  ASSERT_TRUE(ann.ReplyTo(ann->OpenPiece(room, 0, 1)).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->OpenPiece(room, 0, 1)).value().IsSuccess());
  for (PolledLink* link : {&ann, &bob}) {
    const RoomEvent fight = link->Next(RoomEventKind::FightOpened).value();
    EXPECT_EQ(fight.fields["attacker"].value("kind", ""), "Z7");
    EXPECT_EQ(fight.fields["defender"].value("kind", ""), "Z3");
  }

  // Giving up does not bring the verdict at once: MatchEnding comes first, then both sides open
  // their armies. The verdict has a loop of its own below, because waiting for it after Ann's
  // opening alone would leave Bob's army closed.
  ASSERT_TRUE(bob.ReplyTo(bob->StopGame(room)).value().IsSuccess());
  for (PolledLink* link : {&ann, &bob}) {
    ASSERT_TRUE(link->Next(RoomEventKind::MatchEnding));
    ASSERT_TRUE(link->ReplyTo((*link)->OpenArmy(room)).value().IsSuccess());
  }
  for (PolledLink* link : {&ann, &bob}) {
    const RoomEvent ended = link->Next(RoomEventKind::MatchEnded).value();
    EXPECT_EQ(ended.fields.value("verdict", ""), "asPlayed") << ended.fields.dump();
    EXPECT_EQ(ended.fields.value("winner", ""), "Ann#1");
    EXPECT_EQ(ended.fields.value("text", ""), "Bob#2 gave up.");
    EXPECT_EQ(ended.fields["seeds"].value("Ann#1", ""), kept.value("seed", "")) << "the kept seed is the one opened";
    EXPECT_EQ(ended.verdictFault, "") << "each game's own judgement is the service's";
  }
  // Looked at without a further wait, so the test counts on each link removing its file before it
  // hands out MatchEnded.
  EXPECT_FALSE(fs::exists(annFile)) << "the verdict ends the need to open anything";
  EXPECT_FALSE(fs::exists(folder / "bob" / (matchId + ".json")));
}

// The game judges the verdict itself from what the service opened at the end, with the
// service's own referee: an honest match's verdict holds, and every forgery of what was
// opened (a piece, a seed, a draw proof, the winner) is found.
TEST_F(FairLink, TheGameJudgesTheVerdictAgainAndFindsEveryForgeryOfWhatWasOpened) {
  rooms::test::TestService service(rooms::test::TestService::Settings(60000));
  PolledLink ann(service, folder / "ann"), bob(service, folder / "bob");
  ASSERT_TRUE(ann.ReplyTo(ann->Connect("Ann#1")).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->Connect("Bob#2")).value().IsSuccess());
  const std::string room =
      ann.ReplyTo(ann->CreateTurnRoom("Ann#1", "Ann#1", 2, {{"Password", "1"}}, 100)).value().room.id;
  ASSERT_TRUE(ann.ReplyTo(ann->JoinRoom(room)).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->JoinRoom(room, "1")).value().IsSuccess());
  ASSERT_TRUE(ann.ReplyTo(ann->StartGame(room)).value().IsSuccess());
  for (auto [link, army, side] : {std::tuple{&ann, ArmyWithFront(7), 0}, std::tuple{&bob, ArmyWithFront(3), 1}}) {
    const std::string matchId = link->Next(RoomEventKind::MatchOpened).value().fields.value("matchId", "");
    ASSERT_TRUE(link->ReplyTo((*link)->CommitArmy(room, matchId, side, army)).value().IsSuccess());
  }
  // What Ann's game saw, in order, as its link passes it on.
  const json started = ann.Next(RoomEventKind::GameStarted).value().fields;
  ASSERT_TRUE(bob.Next(RoomEventKind::GameStarted));
  // The same five moves as a list, because the exact texts sent are given again to the verdict
  // check below.
  const std::vector<std::string> moves = {Move(0, 3, 0, 4), Move(0, 8, 0, 7), Move(0, 4, 0, 5), Move(0, 7, 0, 6),
                                          Move(0, 5, 0, 6)};
  // Even moves are Ann's and odd ones Bob's, so the fifth, k = 4, is Ann's attack on column 6.
  for (std::size_t k = 0; k < moves.size(); ++k) {
    PolledLink& mover = k % 2 == 0 ? ann : bob;
    PolledLink& other = k % 2 == 0 ? bob : ann;
    mover->SendMove(room, moves[k]);
    ASSERT_TRUE(other.Next(RoomEventKind::MoveCompleted));
  }
  ASSERT_TRUE(ann.ReplyTo(ann->OpenPiece(room, 0, 1)).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->OpenPiece(room, 0, 1)).value().IsSuccess());
  const json fight = ann.Next(RoomEventKind::FightOpened).value().fields;
  ASSERT_TRUE(bob.ReplyTo(bob->StopGame(room)).value().IsSuccess());
  const json ending = ann.Next(RoomEventKind::MatchEnding).value().fields;
  ASSERT_TRUE(bob.Next(RoomEventKind::MatchEnding));
  for (PolledLink* link : {&ann, &bob}) ASSERT_TRUE(link->ReplyTo((*link)->OpenArmy(room)).value().IsSuccess());
  const RoomEvent ended = ann.Next(RoomEventKind::MatchEnded).value();
  ASSERT_EQ(ended.fields.value("winner", ""), "Ann#1") << ended.fields.dump();
  EXPECT_EQ(ended.verdictFault, "");

  std::string problem;
  const auto catalog = rooms::PieceTable::Read(rooms::PieceTable::FindFile(), problem);
  ASSERT_TRUE(catalog) << problem;
  // Plays the recorded match into a new check each time, in the order Ann's link saw it, so
  // nothing of one forgery is left for the next. The result is empty when the check agrees with
  // the verdict, otherwise the fault in words.
  const auto judged = [&](json forgedFight, json forgedEnd) {
    FairVerdictCheck check(catalog);
    check.Started(started);
    for (const auto& move : moves) check.Moved(move);
    check.Opening();
    check.Fought(forgedFight);
    check.Ending(ending);
    return check.Disagreement(forgedEnd);
  };
  // Without this case, a check that found fault with any match would pass all the forgeries below.
  EXPECT_EQ(judged(fight, ended.fields), std::nullopt) << "the honest match's verdict holds";

  // Changes the first digit alone, "a3" to "03" and "03" to "13", so the text keeps its length and
  // stays hex: it is refused for its value, not its form. An empty text makes substr throw, which
  // fails the test.
  const auto otherHex = [](std::string hex) { return std::string(1, hex[0] == '0' ? '1' : '0') + hex.substr(1); };
  // `forge` changes copies of the fight and the end in place; `found` is a part of the expected
  // fault, not its whole text.
  struct Forgery {
    const char* what;
    std::function<void(json& fight, json& end)> forge;
    const char* found;
  };
  // Piece 5 is one of the cheap zombies, so Z4 replaces a true Z2. A changed seed already fails at
  // piece 0, because the salts come from the seed. With the winner forged the openings are still
  // true, and the fault names the result the check reached itself.
  const std::vector<Forgery> forgeries = {
      {"a piece of Bob's army changed", [](json&, json& end) { end["armies"]["Bob#2"][5] = "Z4"; },
       "cheat by Bob#2 (piece 5 does not match its commitment)"},
      {"Bob's seed not the one he played with",
       [&](json&, json& end) { end["seeds"]["Bob#2"] = otherHex(end["seeds"].value("Bob#2", "")); },
       "cheat by Bob#2 (piece 0 does not match its commitment)"},
      {"Ann's draw proof of the fight not from her seed",
       [&](json& opened, json&) { opened["attacker"]["draw"] = otherHex(opened["attacker"].value("draw", "")); },
       "cheat by Ann#1 (the draw of fight 0 does not come from its seed)"},
      {"the winner named otherwise", [](json&, json& end) { end["winner"] = "Bob#2"; }, "resigned, won by Ann#1"},
  };
  for (const auto& forgery : forgeries) {
    // Fresh copies for each forgery, so that the fault found belongs to this one change.
    json forgedFight = fight, forgedEnd = ended.fields;
    forgery.forge(forgedFight, forgedEnd);
    const auto fault = judged(forgedFight, forgedEnd);
    ASSERT_TRUE(fault) << forgery.what;
    EXPECT_NE(fault->find(forgery.found), std::string::npos) << forgery.what << ": " << *fault;
  }
}

// A game closed in the middle of the match keeps its seat's token beside its seed; started
// again, it finds the match on disk, takes the seat back with the token, gets the whole match
// again and opens its pieces from the kept seed.
TEST_F(FairLink, AGameStartedAgainTakesItsSeatBackFromTheKeptFileAndOpensItsPiecesFromIt) {
  rooms::test::TestService service(rooms::test::TestService::Settings(60000));
  // Held by pointer so that the test can destroy the link in the middle of the match.
  auto ann = std::make_unique<PolledLink>(service, folder / "ann");
  PolledLink bob(service, folder / "bob");
  // Asked before Connect: what is kept is found in the folder, without the service.
  EXPECT_FALSE((*ann)->KeptMatch(60000)) << "nothing kept yet";
  ASSERT_TRUE(ann->ReplyTo((*ann)->Connect("Ann#1")).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->Connect("Bob#2")).value().IsSuccess());
  const std::string room =
      ann->ReplyTo((*ann)->CreateTurnRoom("Ann#1", "Ann#1", 2, {{"Password", "1"}}, 30)).value().room.id;
  const RoomEvent joined = ann->ReplyTo((*ann)->JoinRoom(room)).value();
  ASSERT_TRUE(joined.IsSuccess());
  EXPECT_TRUE(joined.fields.is_null()) << "the token never reaches the game: " << joined.fields.dump();
  ASSERT_TRUE(bob.ReplyTo(bob->JoinRoom(room, "1")).value().IsSuccess());
  ASSERT_TRUE(ann->ReplyTo((*ann)->StartGame(room)).value().IsSuccess());
  std::string matchId;
  for (auto [link, army, side] : {std::tuple{ann.get(), ArmyWithFront(7), 0}, std::tuple{&bob, ArmyWithFront(3), 1}}) {
    matchId = link->Next(RoomEventKind::MatchOpened).value().fields.value("matchId", "");
    ASSERT_TRUE(link->ReplyTo((*link)->CommitArmy(room, matchId, side, army)).value().IsSuccess());
  }
  for (PolledLink* link : {ann.get(), &bob}) ASSERT_TRUE(link->Next(RoomEventKind::GameStarted));
  const fs::path annFile = folder / "ann" / (matchId + ".json");
  const json before = json::parse(std::ifstream(annFile));
  EXPECT_EQ(before.value("user", ""), "Ann#1");
  // Remembered to show later that taking the seat back replaces it.
  const std::string firstToken = before.value("resumeToken", "");
  EXPECT_EQ(firstToken.size(), 32u);

  (*ann)->SendMove(room, Move(0, 3, 0, 4));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 8, 0, 7));
  ASSERT_TRUE(ann->Next(RoomEventKind::MoveCompleted));
  ann.reset();  // the game is closed without a word
  // Bob's event proves that the service has noticed the loss before the seat is asked for again.
  ASSERT_TRUE(bob.Next(RoomEventKind::PlayerAway));

  // The new link shares nothing with the old one but the folder, so what it knows of the match
  // comes from the file and the service.
  PolledLink again(service, folder / "ann");
  const auto kept = again->KeptMatch(60000);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->roomId, room);
  EXPECT_EQ(kept->user, "Ann#1");
  EXPECT_EQ(kept->matchId, matchId);
  EXPECT_EQ(kept->side, 0);
  EXPECT_EQ(kept->army.size(), 21u);
  // No Connect goes before this: the kept match names the user, and the reply gives that name
  // back.
  const RoomEvent back = again.ReplyTo(again->ResumeKept(*kept)).value();
  ASSERT_TRUE(back.IsSuccess()) << back.reason;
  EXPECT_EQ(back.user, "Ann#1");
  EXPECT_TRUE(back.fields.is_null());
  // Read right after the reply, so the renewed token has to be in the file before the reply is
  // handed out.
  const std::string renewed = json::parse(std::ifstream(annFile)).value("resumeToken", "");
  EXPECT_EQ(renewed.size(), 32u);
  EXPECT_NE(renewed, firstToken) << "the file keeps the renewed token";
  EXPECT_TRUE(again.Next(RoomEventKind::MatchOpened));
  EXPECT_TRUE(again.Next(RoomEventKind::GameStarted));
  // Next takes the oldest match first, so these two lines also check that the moves come again in
  // the order they were played.
  EXPECT_EQ(again.Next(RoomEventKind::MoveCompleted).value().sender, "Ann#1") << "her own move";
  EXPECT_EQ(again.Next(RoomEventKind::MoveCompleted).value().sender, "Bob#2");
  EXPECT_TRUE(again.Next(RoomEventKind::MatchClock));
  EXPECT_TRUE(bob.Next(RoomEventKind::PlayerBack));

  // Play on to a fight: Ann's piece opens from the kept seed.
  again->SendMove(room, Move(0, 4, 0, 5));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 7, 0, 6));
  ASSERT_TRUE(again.Next(RoomEventKind::MoveCompleted));
  again->SendMove(room, Move(0, 5, 0, 6));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  // This link never called CommitArmy, so the piece it opens can only come from the kept match.
  ASSERT_TRUE(again.ReplyTo(again->OpenPiece(room, 0, 1)).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->OpenPiece(room, 0, 1)).value().IsSuccess());
  EXPECT_EQ(again.Next(RoomEventKind::FightOpened).value().fields["attacker"].value("kind", ""), "Z7");
  ASSERT_TRUE(bob.ReplyTo(bob->StopGame(room)).value().IsSuccess());
  for (PolledLink* link : {&again, &bob}) {
    ASSERT_TRUE(link->Next(RoomEventKind::MatchEnding));
    ASSERT_TRUE(link->ReplyTo((*link)->OpenArmy(room)).value().IsSuccess());
  }
  // An empty fault here also covers the two moves made before the game was closed, which this link
  // knows just from seeing them again.
  const RoomEvent ended = again.Next(RoomEventKind::MatchEnded).value();
  EXPECT_EQ(ended.fields.value("verdict", ""), "asPlayed") << ended.fields.dump();
  EXPECT_EQ(ended.verdictFault, "") << "the match seen again from the start is judged alike";
  EXPECT_FALSE(fs::exists(annFile)) << "the kept match goes with its verdict";
  // A game started after the verdict has no match left to resume.
  EXPECT_FALSE(again->KeptMatch(60000));
}

}  // namespace
}  // namespace horde
