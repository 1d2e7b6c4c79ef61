// What the parser makes of well-formed requests, and the bounds it holds them to.
#include <gtest/gtest.h>

#include "rooms/protocol/RequestParser.h"

namespace horde::rooms::test {
namespace {

using nlohmann::json;

// Joins the copies and reads them back as one JSON string, so a JSON escape in text is decoded and
// invalid UTF-8 throws. The text must not hold a bare quote, which would end the string early.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return json::parse('"' + out + '"').get<std::string>();
}

TEST(RequestParserTest, ReadsTheFieldsOfACreateRoom) {
  const auto parsed = ParseRequest(R"({"op":"createRoom","id":42,"name":"Room Name","owner":"Ann#1","maxUsers":2,)"
                                   R"("properties":{"Password":"12345","n":[1,{"a":null}]},"turnTime":30})",
                                   ParserLimits{});
  // Stops the test on a refusal, because std::get below throws when the body holds another type.
  ASSERT_EQ(parsed.code, ResultCode::Success) << parsed.problem;
  EXPECT_EQ(parsed.id, 42u);
  const auto& request = std::get<CreateRoomRequest>(parsed.body);
  EXPECT_EQ(request.name, "Room Name");
  EXPECT_EQ(request.owner, "Ann#1");
  EXPECT_EQ(request.maxUsers, 2);
  EXPECT_EQ(request.turnTime, 30);
  // Element 1 of n is the object {"a":null}, so this follows a null through an array inside the
  // properties.
  EXPECT_EQ(request.properties["n"][1]["a"], nullptr);
}

// The room is a number here, which refuses the request after its op and id are known; a reply
// needs both to be matched to its request.
TEST(RequestParserTest, KeepsOpAndIdOfARefusedRequestForItsReply) {
  const auto parsed = ParseRequest(R"({"op":"joinRoom","id":7,"room":5})", ParserLimits{});
  EXPECT_EQ(parsed.code, ResultCode::BadRequest);
  EXPECT_EQ(parsed.op, "joinRoom");
  EXPECT_EQ(parsed.id, 7u);
  EXPECT_EQ(parsed.problem, "room must be a string");
}

TEST(RequestParserTest, HoldsRequestsToTheLimits) {
  ParserLimits limits;
  // The small limits let short literals sit right at each bound: a user name of 8 bytes passes and
  // one of 9 fails, two property keys pass and three fail.
  limits.maxUserNameBytes = 8;
  limits.maxPropertyKeys = 2;
  // In the accepted nesting case the properties object holds three containers inside one another,
  // the object under a and two arrays; the refused case adds a third array and so reaches four.
  limits.maxNesting = 3;
  const auto create = [](const json& properties) {
    // The other fields stay valid, so that the properties alone decide the outcome.
    return json{{"op", "createRoom"}, {"name", "n"},   {"owner", "o"},
                {"maxUsers", 2},      {"turnTime", 1}, {"properties", properties}}
        .dump();
  };
  const auto connect = [](const std::string& user, const std::string& nonce) {
    return json{{"op", "connect"}, {"protocol", 1},  {"user", user},    {"keyId", "k"},
                {"timestamp", 1},  {"nonce", nonce}, {"signature", "s"}}
        .dump();
  };
  // Most bounds appear as a pair, the last value accepted and the first refused. Fifteen "é" are
  // 30 bytes and still too short, while 64 of them are 128 bytes and still fit, which a byte count
  // would get wrong both times. A token needs 32 hex digits in either case: 31 digits fail, and so
  // do 32 characters ending in g.
  const std::vector<std::pair<std::string, ResultCode>> cases = {
      {connect("123456789", "0123456789abcdef"), ResultCode::BadRequest},
      {connect("12345678", "0123456789abcdef"), ResultCode::Success},
      // A nonce is 16 to 64 characters, counted as characters: "é" is two bytes.
      {connect("u", std::string(15, 'n')), ResultCode::BadRequest},
      {connect("u", std::string(64, 'n')), ResultCode::Success},
      {connect("u", std::string(65, 'n')), ResultCode::BadRequest},
      {connect("u", Repeat("\u00e9", 15)), ResultCode::BadRequest},
      {connect("u", Repeat("\u00e9", 16)), ResultCode::Success},
      {connect("u", Repeat("\u00e9", 64)), ResultCode::Success},
      {create({{"a", 1}, {"b", 2}}), ResultCode::Success},
      {create({{"a", 1}, {"b", 2}, {"c", 3}}), ResultCode::BadRequest},
      {create(json::parse(R"({"a":{"b":[[1]]}})")), ResultCode::Success},
      {create(json::parse(R"({"a":{"b":[[[1]]]}})")), ResultCode::BadRequest},  // one too deep
      {create({{"", 1}}), ResultCode::BadRequest},
      {R"({"op":"getRooms","minUsers":1,"maxUsers":2.5})", ResultCode::BadRequest},
      {R"({"op":"getRooms","minUsers":1,"maxUsers":18446744073709551615})", ResultCode::BadRequest},
      {R"({"op":"sendMove","room":"1","move":""})", ResultCode::BadRequest},
      {R"({"op":"GETROOMS"})", ResultCode::UnknownRequest},
      // A move's own number counts from 1; a resume token is 16 bytes in hex.
      {R"({"op":"sendMove","room":"1","move":"m","seq":1})", ResultCode::Success},
      {R"({"op":"sendMove","room":"1","move":"m","seq":0})", ResultCode::BadRequest},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789ABCDEF","lastSeq":0})", ResultCode::Success},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789abcde","lastSeq":0})", ResultCode::BadRequest},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789abcdeg","lastSeq":0})", ResultCode::BadRequest},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789abcdef"})", ResultCode::BadRequest},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789abcdef","lastSeq":0,"ownMoves":true})",
       ResultCode::Success},
      {R"({"op":"resume","room":"1","token":"0123456789abcdef0123456789abcdef","lastSeq":0,"ownMoves":1})",
       ResultCode::BadRequest},
  };
  // Only the code is compared, so a new refused case should break a single rule; otherwise another
  // rule could refuse it and hide the one meant.
  for (const auto& [frame, expected] : cases) {
    EXPECT_EQ(ParseRequest(frame, limits).code, expected) << frame;
  }
}

// A refused request is answered with its op whenever the op can be read, and with its id only
// when the id is usable (an integer from 0 to 2^53).
TEST(RequestParserTest, ARefusedRequestKeepsWhatCanBeReadOfItsOpAndId) {
  struct Case {
    std::string frame;
    ResultCode code;
    std::string op;
    // Empty means that no usable id was read, which differs from an id of 0; the cases write it as
    // {}.
    std::optional<std::uint64_t> id;
  };
  // Twenty arrays inside one another; with the request object around them the nesting is 21, and
  // 22 when they sit inside properties.
  const std::string deep = std::string(20, '[') + std::string(20, ']');
  // The id bound is inclusive: 9007199254740992, which is 2^53, is kept and 9007199254740994 is
  // refused. A bad id outranks an unknown op, so teleport with id -1 gives BadRequest. In the deep
  // cases op and id are recovered even when they follow the nested value, yet an id written as "4"
  // is still dropped.
  const std::vector<Case> cases = {
      {R"({"op":"getRooms","id":-1,"minUsers":0,"maxUsers":2})", ResultCode::BadRequest, "getRooms", {}},
      {R"({"op":"getRooms","id":1.5,"minUsers":0,"maxUsers":2})", ResultCode::BadRequest, "getRooms", {}},
      {R"({"op":"getRooms","id":"7","minUsers":0,"maxUsers":2})", ResultCode::BadRequest, "getRooms", {}},
      {R"({"op":"getRooms","id":null,"minUsers":0,"maxUsers":2})", ResultCode::BadRequest, "getRooms", {}},
      {R"({"op":"getRooms","id":9007199254740994,"minUsers":0,"maxUsers":2})", ResultCode::BadRequest, "getRooms", {}},
      {R"({"op":"getRooms","id":9007199254740992,"minUsers":0,"maxUsers":2})", ResultCode::Success, "getRooms",
       9007199254740992u},
      {R"({"op":"teleport","id":-1})", ResultCode::BadRequest, "teleport", {}},
      {R"({"id":3,"op":7})", ResultCode::BadRequest, "", 3u},
      {R"({"op":"createRoom","id":9,"properties":{"a":)" + deep + "}}", ResultCode::BadRequest, "createRoom", 9u},
      {R"({"x":)" + deep + R"(,"id":4,"op":"updateProperties"})", ResultCode::BadRequest, "updateProperties", 4u},
      {R"({"op":"updateProperties","id":"4","x":)" + deep + "}", ResultCode::BadRequest, "updateProperties", {}},
      {R"({"x":)" + deep + "}", ResultCode::BadRequest, "", {}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseRequest(c.frame, ParserLimits{});
    EXPECT_EQ(parsed.code, c.code) << c.frame;
    EXPECT_EQ(parsed.op, c.op) << c.frame;
    // Two optionals are equal when both are empty or both hold the same number, so an id of 0 in
    // place of none would fail here.
    EXPECT_EQ(parsed.id, c.id) << c.frame;
  }
}

TEST(RequestParserTest, NestingIsCountedOutsideStringsOnly) {
  // The eight brackets inside the string do not count; the outer object, the array under b and the
  // object in it make 3.
  EXPECT_EQ(JsonNesting(R"({"a":"[[[[{{{{","b":[{}]})"), 3u);
  // The escaped quote does not end the string, so the brackets after it are still text and only
  // the outer object counts.
  EXPECT_EQ(JsonNesting(R"({"a":"\"[[["})"), 1u);
  EXPECT_EQ(JsonNesting("no json at all"), 0u);
}

}  // namespace
}  // namespace horde::rooms::test
