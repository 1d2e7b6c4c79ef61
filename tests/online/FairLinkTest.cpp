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
#include "platform/net/NetworkRooms.h"
#include "platform/services/RoomLink.h"
#include "rooms/protocol/ConnectSignature.h"

namespace horde {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Events arrive on the link's own thread; a missing one fails the test after a few seconds
// instead of hanging it.
class PolledLink {
 public:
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

  std::optional<RoomEvent> Next(const std::function<bool(const RoomEvent&)>& wanted) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& event : link->Poll()) seen.push_back(std::move(event));
      for (auto it = seen.begin(); it != seen.end(); ++it)
        if (wanted(*it)) {
          RoomEvent found = std::move(*it);
          seen.erase(it);
          return found;
        }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }
  std::optional<RoomEvent> ReplyTo(std::uint64_t id) {
    return Next([id](const RoomEvent& e) { return e.kind == RoomEventKind::Reply && e.requestId == id; });
  }
  std::optional<RoomEvent> Next(RoomEventKind kind) {
    return Next([kind](const RoomEvent& e) { return e.kind == kind; });
  }

 private:
  std::unique_ptr<RoomLink> link;
  std::vector<RoomEvent> seen;
};

std::string Move(int fromRow, int fromColumn, int toRow, int toColumn) {
  return json{
      {"oldTileRow", fromRow}, {"oldTileColumn", fromColumn}, {"newTileRow", toRow}, {"newTileColumn", toColumn}}
      .dump();
}

// The flag in a corner, a zombie of rank `front` at the front of the home columns (row 0,
// column 3, piece 1) and nineteen cheap zombies behind: the army a player is allowed.
std::vector<FairPiece> ArmyWithFront(int front) {
  std::vector<FairPiece> army = {{8, 0, 3, 0}, {0, 3, 1, front}};
  for (int column = 0; column < 3 && army.size() < 21; ++column)
    for (int row = 0; row < 9 && army.size() < 21; ++row)
      if (row != 8 || column != 0) army.push_back({row, column, 1, 2});
  return army;
}

class FairLink : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkRooms::Install();
    folder = fs::temp_directory_path() / ("horde-fair-" + rooms::ConnectSignature::RandomHex(6));
  }
  void TearDown() override {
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
  ASSERT_TRUE(ann.ReplyTo(ann->JoinRoom(room)).value().IsSuccess());
  EXPECT_EQ(bob.ReplyTo(bob->JoinRoom(room)).value().code, 16) << "a fair room is joined with its password";
  ASSERT_TRUE(bob.ReplyTo(bob->JoinRoom(room, "24680")).value().IsSuccess());
  ASSERT_TRUE(ann.ReplyTo(ann->StartGame(room)).value().IsSuccess());

  const std::vector<FairPiece> annArmy = ArmyWithFront(7);
  const std::vector<FairPiece> bobArmy = ArmyWithFront(3);
  std::string matchId;
  for (auto [link, army, side] : {std::tuple{&ann, annArmy, 0}, std::tuple{&bob, bobArmy, 1}}) {
    const RoomEvent opened = link->Next(RoomEventKind::MatchOpened).value();
    matchId = opened.fields.value("matchId", "");
    ASSERT_TRUE(link->ReplyTo((*link)->CommitArmy(room, matchId, side, army)).value().IsSuccess());
  }
  const fs::path annFile = folder / "ann" / (matchId + ".json");
  ASSERT_TRUE(fs::exists(annFile));
  struct stat status {};
  ASSERT_EQ(stat(annFile.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the seed is the player's alone";
  const json kept = json::parse(std::ifstream(annFile));
  for (PolledLink* link : {&ann, &bob}) {
    const RoomEvent started = link->Next(RoomEventKind::GameStarted).value();
    EXPECT_EQ(started.fields["armies"].size(), 2u);
  }

  // Ann's zombie (board column 3) and Bob's (board column 11 - 3 = 8) meet in the middle.
  ann->SendMove(room, Move(0, 3, 0, 4));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 8, 0, 7));
  ASSERT_TRUE(ann.Next(RoomEventKind::MoveCompleted));
  ann->SendMove(room, Move(0, 4, 0, 5));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  bob->SendMove(room, Move(0, 7, 0, 6));
  ASSERT_TRUE(ann.Next(RoomEventKind::MoveCompleted));
  ann->SendMove(room, Move(0, 5, 0, 6));
  ASSERT_TRUE(bob.Next(RoomEventKind::MoveCompleted));
  ASSERT_TRUE(ann.ReplyTo(ann->OpenPiece(room, 0, 1)).value().IsSuccess());
  ASSERT_TRUE(bob.ReplyTo(bob->OpenPiece(room, 0, 1)).value().IsSuccess());
  for (PolledLink* link : {&ann, &bob}) {
    const RoomEvent fight = link->Next(RoomEventKind::FightOpened).value();
    EXPECT_EQ(fight.fields["attacker"].value("kind", ""), "Z7");
    EXPECT_EQ(fight.fields["defender"].value("kind", ""), "Z3");
  }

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
  }
  EXPECT_FALSE(fs::exists(annFile)) << "the verdict ends the need to open anything";
  EXPECT_FALSE(fs::exists(folder / "bob" / (matchId + ".json")));
}

}  // namespace
}  // namespace horde
