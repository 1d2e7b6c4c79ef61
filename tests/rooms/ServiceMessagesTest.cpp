// The frames the service writes by hand must read back as the texts that went in, whatever
// a move holds.
#include <gtest/gtest.h>

#include "rooms/server/ServiceMessages.h"

namespace horde::rooms::test {
namespace {

using nlohmann::json;

// Reads each hand-written frame back with nlohmann's parser, so the escaping is judged by a reader
// that shares none of the writer's code.
TEST(ServiceMessagesTest, AMoveNotificationReadsBackAsTheTextsThatWentIn) {
  // The explicit length 33 takes in the 32 characters and the literal's own terminator, so that
  // move holds a nul in the middle and another at its end.
  const std::vector<std::string> moves = {
      R"({"UserName":"Ann#1","oldTileRow":1,"oldTileColumn":0})",
      "quote \" backslash \\ slash / end",
      std::string("control \x01 \t \n \x1f and nul \0 inside", 33),
      "UTF-8: Zombi\xc3\xa9 \xe2\x9c\x93",
      "",
  };
  for (const auto& move : moves) {
    const auto text = ServiceMessages::MoveCompleted("12", "Ann#1", move, "Bob \"B\"#2");
    // With exceptions off, ill-formed text gives a discarded value, which fails is_object and
    // prints the raw frame.
    const json frame = json::parse(*text, nullptr, false);
    ASSERT_TRUE(frame.is_object()) << *text;
    EXPECT_EQ(frame["event"], "moveCompleted");
    EXPECT_EQ(frame["roomId"], "12");
    EXPECT_EQ(frame["sender"], "Ann#1");
    EXPECT_EQ(frame["move"], move);
    EXPECT_EQ(frame["nextTurn"], "Bob \"B\"#2");
  }
}

// Whole objects are compared, so an extra field would fail too. Without an id the key is left out,
// and an empty request name becomes "error".
TEST(ServiceMessagesTest, AReplyWithoutFieldsNamesItsRequest) {
  const json reply = json::parse(*ServiceMessages::Reply("sendMove", 7, ResultCode::NotYourTurn));
  EXPECT_EQ(reply, json({{"reply", "sendMove"}, {"id", 7}, {"code", 11}}));
  const json error = json::parse(*ServiceMessages::Reply("", std::nullopt, ResultCode::BadRequest));
  EXPECT_EQ(error, json({{"reply", "error"}, {"code", 6}}));
}

}  // namespace
}  // namespace horde::rooms::test
