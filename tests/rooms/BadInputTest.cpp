// Hostile and broken input: each case gets its error (a result code, or for a frame too
// large to read, the WebSocket close code), and a bystander connected all along is still
// served afterwards. Also: repeated abuse closes the connection, dead peers count as leaving,
// and no key ever shows in a reply or a log line.
#include "RoomsFixture.h"
#include "rooms/protocol/ProtocolVersion.h"

#include <thread>

#include "rooms/protocol/ConnectSignature.h"

namespace horde::rooms::test {
namespace {

class BadInputTest : public RoomsFixture {};

struct BadInput {
  std::string name;
  // Sends the bad input on a fresh connection and returns the code the case expects to see.
  std::function<json(WsTestClient&)> send;
  int expected;  // a result code, or a WebSocket close code (1000 and above)
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(BadInputTest, EachBadInputGetsItsErrorAndOthersAreStillServed) {
  auto bystander = Connected("Bystander#1");
  const std::string room = OpenRoom(*bystander, "Bystander#1");
  const auto& keys = service.Config();
  const auto raw = [](std::string text) {
    return [text](WsTestClient& client) {
      client.SendText(text);
      return client.NextReply();
    };
  };
  const auto request = [](json message) { return [message](WsTestClient& client) { return client.Request(message); }; };
  const auto connectWith = [&](std::string appKey, std::string secretKey, std::int64_t at, std::string user = "Eve#1") {
    return [=](WsTestClient& client) {
      return client.Request(TestService::ConnectRequest(user, appKey, secretKey, at, ConnectSignature::RandomHex(16)));
    };
  };
  const std::int64_t now = TestService::Now();
  // A valid connect with one field replaced.
  const auto connectChanged = [&](const char* key, json value) {
    return [=, this](WsTestClient& client) {
      json connect = service.ConnectRequest("Eve#3");
      connect[key] = value;
      return client.Request(connect);
    };
  };

  const std::vector<BadInput> cases = {
      {"not JSON", raw("hello there"), Code(ResultCode::BadRequest)},
      {"truncated JSON", raw(R"({"op":"getRooms","minUsers":)"), Code(ResultCode::BadRequest)},
      {"not an object", raw("[1,2,3]"), Code(ResultCode::BadRequest)},
      {"nested too deeply", raw(R"({"op":"getRooms","x":)" + Nested(50) + "}"), Code(ResultCode::BadRequest)},
      {"binary frame",
       [](WsTestClient& client) {
         client.SendBinary(std::string("\x00\x01\x02", 3));
         return client.NextReply();
       },
       Code(ResultCode::BadRequest)},
      {"huge frame",
       [this](WsTestClient& client) {
         client.SendText(std::string(service.Config().maxFrameBytes + 1, ' '));
         return json{{"code", client.WaitClosed()}};
       },
       1009},
      {"text not valid UTF-8",
       [](WsTestClient& client) {
         client.SendText("{\"op\":\"sendMove\",\"room\":\"r\",\"move\":\"\xc3\x28\xed\xa0\x80\"}");
         return json{{"code", client.WaitClosed()}};
       },
       1007},
      {"unknown request", request({{"op", "teleport"}}), Code(ResultCode::UnknownRequest)},
      {"op of the wrong type", request({{"op", 7}}), Code(ResultCode::BadRequest)},
      {"request before connecting", request({{"op", "getRooms"}, {"minUsers", 1}, {"maxUsers", 2}}),
       Code(ResultCode::NotConnected)},
      {"move before connecting", request(Move(room, "{}")), Code(ResultCode::NotConnected)},
      {"wrong key", connectWith(ConnectSignature::RandomHex(32), keys.secretKey, now), Code(ResultCode::AuthFailed)},
      {"bad signature", connectWith(keys.appKey, ConnectSignature::RandomHex(32), now), Code(ResultCode::AuthFailed)},
      {"old timestamp", connectWith(keys.appKey, keys.secretKey, now - 3600), Code(ResultCode::StaleTimestamp)},
      {"future timestamp", connectWith(keys.appKey, keys.secretKey, now + 3600), Code(ResultCode::StaleTimestamp)},
      {"reused nonce",
       [&](WsTestClient& client) {
         const json connect =
             TestService::ConnectRequest("Eve#2", keys.appKey, keys.secretKey, now, ConnectSignature::RandomHex(16));
         auto first = Open();
         EXPECT_EQ(first->Code(connect), 0);
         first->Request({{"op", "disconnect"}});
         first->WaitClosed();
         return client.Request(connect);  // the same frame again, as an eavesdropper would
       },
       Code(ResultCode::NonceReused)},
      {"taken user name", connectWith(keys.appKey, keys.secretKey, now, "Bystander#1"), Code(ResultCode::NameTaken)},
      {"user name of the wrong type", connectChanged("user", json::array({"Eve"})), Code(ResultCode::BadRequest)},
      {"user name with a control character", connectWith(keys.appKey, keys.secretKey, now, "E\nve"),
       Code(ResultCode::BadRequest)},
      {"unsupported protocol", connectChanged("protocol", 99), Code(ResultCode::UnsupportedProtocol)},
      {"protocol 0", connectChanged("protocol", 0), Code(ResultCode::UnsupportedProtocol)},
      {"protocol after the newest", connectChanged("protocol", PROTOCOL_VERSION + 1),
       Code(ResultCode::UnsupportedProtocol)},
  };

  // Requests of a connected client that are malformed.
  const std::vector<std::pair<std::string, json>> connectedCases = {
      {"minUsers as a string", {{"op", "getRooms"}, {"minUsers", "1"}, {"maxUsers", 2}}},
      {"maxUsers out of range", {{"op", "getRooms"}, {"minUsers", 1}, {"maxUsers", 100000}}},
      {"negative turn time",
       {{"op", "createRoom"}, {"name", "n"}, {"owner", "Mal#1"}, {"maxUsers", 2}, {"turnTime", -1}}},
      {"properties as an array",
       {{"op", "createRoom"},
        {"name", "n"},
        {"owner", "Mal#1"},
        {"maxUsers", 2},
        {"turnTime", 1},
        {"properties", json::array()}}},
      {"room id as a number", {{"op", "joinRoom"}, {"room", 1}}},
      {"move as an object", {{"op", "sendMove"}, {"room", room}, {"move", json::object()}}},
      {"remove holding numbers",
       {{"op", "updateProperties"}, {"room", room}, {"set", json::object()}, {"remove", {1}}}},
      {"huge request id", {{"op", "getRooms"}, {"id", -1}, {"minUsers", 1}, {"maxUsers", 2}}},
  };

  for (const auto& bad : cases) {
    auto client = Open();
    const json answer = bad.send(*client);
    EXPECT_EQ(answer.value("code", -1), bad.expected) << bad.name << ": " << answer.dump();
    EXPECT_EQ(bystander->Code({{"op", "getRoomInfo"}, {"room", room}}), 0) << "after " << bad.name;
  }
  auto malformed = Connected("Mal#1");
  for (const auto& [name, message] : connectedCases) {
    malformed->SendText(message.dump());
    EXPECT_EQ(malformed->NextReply().value("code", -1), Code(ResultCode::BadRequest)) << name;
  }
  EXPECT_EQ(bystander->Code({{"op", "getRoomInfo"}, {"room", room}}), 0);
}

TEST_F(BadInputTest, RepeatedAbuseClosesTheConnection) {
  auto abuser = Open();
  for (int i = 0; i < service.Config().maxStrikes; ++i) abuser->SendText("not json");
  EXPECT_EQ(abuser->WaitClosed(), 1008);

  auto guesser = Open();
  for (int i = 0; i < service.Config().maxAuthFailures; ++i) {
    guesser->Request(TestService::ConnectRequest("Eve#1", ConnectSignature::RandomHex(32),
                                                 ConnectSignature::RandomHex(32), TestService::Now(),
                                                 ConnectSignature::RandomHex(16)));
  }
  EXPECT_EQ(guesser->WaitClosed(), 1008);
}

// A nonce of 1 to 15 characters is a field out of bounds: code 6, and no failed connect, so
// more of them than the failed connects allowed do not close the connection.
TEST_F(BadInputTest, AShortNonceIsABadRequestNotAFailedConnect) {
  const auto& keys = service.Config();
  auto client = Open();
  for (int i = 0; i <= service.Config().maxAuthFailures; ++i) {
    const std::string nonce = ConnectSignature::RandomHex(8).substr(0, std::min(15, 1 + i * 7));
    EXPECT_EQ(
        client->Code(TestService::ConnectRequest("Eve#1", keys.appKey, keys.secretKey, TestService::Now(), nonce)),
        Code(ResultCode::BadRequest))
        << nonce;
  }
  EXPECT_EQ(client->Code(service.ConnectRequest("Eve#1")), 0);
}

// The reply to a refused request names its op when the op can be read, and its id only when
// the id is usable; also when the request is nested too deeply to be read in full.
TEST_F(BadInputTest, ARefusalNamesWhatCanBeReadOfTheRequest) {
  auto client = Connected("Ann#1");
  const std::vector<std::pair<std::string, json>> cases = {
      {R"({"op":"getRooms","id":-1,"minUsers":0,"maxUsers":2})", {{"reply", "getRooms"}, {"code", 6}}},
      {R"({"op":"getRooms","id":"7","minUsers":0,"maxUsers":2})", {{"reply", "getRooms"}, {"code", 6}}},
      {R"({"op":"getRooms","id":9007199254740994})", {{"reply", "getRooms"}, {"code", 6}}},
      {R"({"op":"updateProperties","id":12,"room":"1","set":{"a":)" + Nested(40) + "}}",
       {{"reply", "updateProperties"}, {"id", 12}, {"code", 6}}},
      {R"({"id":13,"op":false})", {{"reply", "error"}, {"id", 13}, {"code", 6}}},
  };
  for (const auto& [frame, expected] : cases) {
    client->SendText(frame);
    EXPECT_EQ(client->NextReply(), expected) << frame;
  }
}

TEST_F(BadInputTest, AFloodIsRateLimited) {
  auto flooder = Connected("Flood#1");
  const auto burst = static_cast<int>(service.Config().requestBurst);
  const std::string search = json({{"op", "getRooms"}, {"minUsers", 0}, {"maxUsers", 2}}).dump();
  for (int i = 0; i < burst + 5; ++i) flooder->SendText(search);
  int limited = 0;
  for (int i = 0; i < burst + 5; ++i) {
    limited += flooder->NextReply().value("code", -1) == Code(ResultCode::RateLimited);
  }
  EXPECT_GE(limited, 1);
  EXPECT_LT(limited, service.Config().maxStrikes) << "a short flood only slows the client down";
}

TEST_F(BadInputTest, KeysNeverShowInRepliesOrLogLines) {
  const auto& keys = service.Config();
  auto client = Open();
  std::vector<json> frames = {client->Hello()};
  frames.push_back(client->Request(TestService::ConnectRequest("Eve#1", keys.appKey, ConnectSignature::RandomHex(32),
                                                               TestService::Now(), "0123456789abcdef")));
  frames.push_back(client->Request(service.ConnectRequest("Ann#1")));
  OpenRoom(*client, "Ann#1", {{"Password", "54321"}});
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.dump().find(keys.appKey), std::string::npos);
    EXPECT_EQ(frame.dump().find(keys.secretKey), std::string::npos);
  }
  const auto lines = service.LogLines();
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    EXPECT_EQ(line.find(keys.appKey), std::string::npos) << line;
    EXPECT_EQ(line.find(keys.secretKey), std::string::npos) << line;
    EXPECT_EQ(line.find("54321"), std::string::npos) << line;
  }
}

class DeadConnectionTest : public RoomsFixture {
 protected:
  DeadConnectionTest() : RoomsFixture(TestService::Settings(/*pingMs=*/250)) {}
};

TEST_F(DeadConnectionTest, APeerThatStopsAnsweringPingsLeavesItsRoom) {
  auto a = Connected("A#1");
  auto b = Connected("B#2");
  const std::string room = OpenRoom(*a, "A#1");
  Enter(*b, room);
  a->NextEvent("userJoined");
  // B goes silent: its client no longer reads, so no pong answers the service's pings. A
  // keeps reading (and answering) while it waits.
  const json left = a->NextEvent("userLeft", 3s);
  EXPECT_EQ(left.value("user", ""), "B#2");
  EXPECT_EQ(a->Request({{"op", "getRoomInfo"}, {"room", room}})["users"], json::array({"A#1"}));
  // The dead connection's name is free again.
  auto again = Connected("B#2");
}

}  // namespace
}  // namespace horde::rooms::test

namespace horde::rooms::test {
namespace {

class ServiceBoundsTest : public RoomsFixture {
 protected:
  static ServiceSettings Tight() {
    auto settings = TestService::Settings();
    settings.maxConnections = 2;
    settings.authTimeoutMs = 50;
    return settings;
  }
  ServiceBoundsTest() : RoomsFixture(Tight()) {}
};

TEST_F(ServiceBoundsTest, AConnectionThatNeverConnectsIsClosed) {
  auto idle = Open();
  // The service looks once a second, so this waits a little over that.
  EXPECT_EQ(idle->WaitClosed(2500ms), 1008);
}

TEST_F(ServiceBoundsTest, ConnectionsBeyondTheLimitAreRefusedAndTheOthersServed) {
  auto first = Connected("A#1");
  auto second = Connected("B#2");
  EXPECT_ANY_THROW(Open()) << "a third connection gets no WebSocket";
  EXPECT_EQ(first->Code({{"op", "getRooms"}, {"minUsers", 0}, {"maxUsers", 2}}), 0);
  second.reset();
  // The freed place can be taken again once the service has seen the close.
  std::unique_ptr<WsTestClient> third;
  for (int attempt = 0; attempt < 50 && !third; ++attempt) {
    try {
      third = Connected("C#3");
    } catch (const std::exception&) {
      std::this_thread::sleep_for(10ms);
    }
  }
  EXPECT_TRUE(third);
}

}  // namespace
}  // namespace horde::rooms::test
