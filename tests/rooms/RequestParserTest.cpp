// What the parser makes of well-formed requests, and the bounds it holds them to.
#include <gtest/gtest.h>

#include "rooms/protocol/RequestParser.h"

namespace horde::rooms::test {
namespace {

using nlohmann::json;

TEST(RequestParserTest, ReadsTheFieldsOfACreateRoom) {
  const auto parsed = ParseRequest(R"({"op":"createRoom","id":42,"name":"Room Name","owner":"Ann#1","maxUsers":2,)"
                                   R"("properties":{"Password":"12345","n":[1,{"a":null}]},"turnTime":30})",
                                   ParserLimits{});
  ASSERT_EQ(parsed.code, ResultCode::Success) << parsed.problem;
  EXPECT_EQ(parsed.id, 42u);
  const auto& request = std::get<CreateRoomRequest>(parsed.body);
  EXPECT_EQ(request.name, "Room Name");
  EXPECT_EQ(request.owner, "Ann#1");
  EXPECT_EQ(request.maxUsers, 2);
  EXPECT_EQ(request.turnTime, 30);
  EXPECT_EQ(request.properties["n"][1]["a"], nullptr);
}

TEST(RequestParserTest, KeepsOpAndIdOfARefusedRequestForItsReply) {
  const auto parsed = ParseRequest(R"({"op":"joinRoom","id":7,"room":5})", ParserLimits{});
  EXPECT_EQ(parsed.code, ResultCode::BadRequest);
  EXPECT_EQ(parsed.op, "joinRoom");
  EXPECT_EQ(parsed.id, 7u);
  EXPECT_EQ(parsed.problem, "room must be a string");
}

TEST(RequestParserTest, HoldsRequestsToTheLimits) {
  ParserLimits limits;
  limits.maxUserNameBytes = 8;
  limits.maxPropertyKeys = 2;
  limits.maxNesting = 3;
  const auto create = [](const json& properties) {
    return json{{"op", "createRoom"}, {"name", "n"},   {"owner", "o"},
                {"maxUsers", 2},      {"turnTime", 1}, {"properties", properties}}
        .dump();
  };
  const std::vector<std::pair<std::string, ResultCode>> cases = {
      {R"({"op":"connect","protocol":1,"user":"123456789","keyId":"k","timestamp":1,"nonce":"n","signature":"s"})",
       ResultCode::BadRequest},
      {R"({"op":"connect","protocol":1,"user":"12345678","keyId":"k","timestamp":1,"nonce":"n","signature":"s"})",
       ResultCode::Success},
      {create({{"a", 1}, {"b", 2}}), ResultCode::Success},
      {create({{"a", 1}, {"b", 2}, {"c", 3}}), ResultCode::BadRequest},
      {create(json::parse(R"({"a":{"b":[[1]]}})")), ResultCode::Success},
      {create(json::parse(R"({"a":{"b":[[[1]]]}})")), ResultCode::BadRequest},  // one too deep
      {create({{"", 1}}), ResultCode::BadRequest},
      {R"({"op":"getRooms","minUsers":1,"maxUsers":2.5})", ResultCode::BadRequest},
      {R"({"op":"getRooms","minUsers":1,"maxUsers":18446744073709551615})", ResultCode::BadRequest},
      {R"({"op":"sendMove","room":"1","move":""})", ResultCode::BadRequest},
      {R"({"op":"GETROOMS"})", ResultCode::UnknownRequest},
  };
  for (const auto& [frame, expected] : cases) {
    EXPECT_EQ(ParseRequest(frame, limits).code, expected) << frame;
  }
}

TEST(RequestParserTest, NestingIsCountedOutsideStringsOnly) {
  EXPECT_EQ(JsonNesting(R"({"a":"[[[[{{{{","b":[{}]})"), 3u);
  EXPECT_EQ(JsonNesting(R"({"a":"\"[[["})"), 1u);
  EXPECT_EQ(JsonNesting("no json at all"), 0u);
}

}  // namespace
}  // namespace horde::rooms::test
