// The turn rules of a room beyond what a two-player match shows on the wire: who moves after
// a user leaves, and when the game stops.
#include <gtest/gtest.h>

#include "rooms/server/Room.h"

namespace horde::rooms::test {
namespace {

Room RoomOfThree() {
  Room room("1", "r", "a", 3, 30, nlohmann::json::object());
  room.Join(1, "a");
  room.Join(2, "b");
  room.Join(3, "c");
  return room;
}

TEST(RoomTest, TheTurnGoesRoundInJoiningOrder) {
  Room room = RoomOfThree();
  ASSERT_EQ(room.Start(2), ResultCode::Success);
  std::string next;
  EXPECT_EQ(room.Move(2, next), ResultCode::Success);
  EXPECT_EQ(next, "c");
  EXPECT_EQ(room.Move(3, next), ResultCode::Success);
  EXPECT_EQ(next, "a");
}

TEST(RoomTest, ALeavingUserKeepsOrPassesTheTurn) {
  struct Case {
    SessionId mover, leaver;
    std::string expected;
  };
  for (const Case& c : {Case{2, 1, "b"},     // someone before the mover leaves
                        Case{2, 3, "b"},     // someone after the mover leaves
                        Case{2, 2, "c"},     // the mover leaves: the next user moves
                        Case{3, 3, "a"}}) {  // the last user moves and leaves: round to the first
    Room room = RoomOfThree();
    ASSERT_EQ(room.Start(c.mover), ResultCode::Success);
    ASSERT_TRUE(room.Leave(c.leaver));
    EXPECT_EQ(room.TurnUser(), c.expected) << "mover " << c.mover << " leaver " << c.leaver;
  }
}

TEST(RoomTest, TheGameStopsWhenOneUserIsLeft) {
  Room room("1", "r", "a", 2, 30, nlohmann::json::object());
  room.Join(1, "a");
  EXPECT_EQ(room.Start(1), ResultCode::InvalidState) << "a game needs two";
  room.Join(2, "b");
  ASSERT_EQ(room.Start(1), ResultCode::Success);
  room.Leave(2);
  EXPECT_FALSE(room.IsStarted());
  std::string next;
  EXPECT_EQ(room.Move(1, next), ResultCode::InvalidState);
}

TEST(RoomTest, APropertyUpdateOverTheBoundsChangesNothing) {
  ParserLimits limits;
  limits.maxPropertyBytes = 40;
  Room room("1", "r", "a", 2, 30, {{"Password", "12345"}});
  EXPECT_EQ(room.UpdateProperties({{"army", std::string(40, 'x')}}, {}, limits), ResultCode::LimitReached);
  EXPECT_EQ(room.Properties(), nlohmann::json({{"Password", "12345"}}));
  // Removing first makes the room that setting needs.
  EXPECT_EQ(room.UpdateProperties({{"army", std::string(20, 'x')}}, {"Password"}, limits), ResultCode::Success);
  EXPECT_FALSE(room.Properties().contains("Password"));
}

}  // namespace
}  // namespace horde::rooms::test
