// A bounded random-frame fuzz of the request parser and, behind it, the whole service logic
// (in-process, no network): random bytes and mutations of valid requests must never crash,
// must parse to a request or to an error code, and every frame must get exactly one reply.
#include <gtest/gtest.h>

#include <random>

#include "FrameFuzzer.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/RequestParser.h"
#include "rooms/protocol/RequestWriter.h"
#include "rooms/server/RoomService.h"

namespace horde::rooms::test {
namespace {

using nlohmann::json;

constexpr int ROUNDS = 20000;

std::vector<std::string> Seeds(const ServiceSettings& settings) {
  return FuzzSeeds(settings.appKey, settings.secretKey);
}

// Counts what the service sends to each connection.
class CountingOutbox : public Outbox {
 public:
  void Send(SessionId session, std::string_view text) override {
    const json frame = json::parse(text, nullptr, false);
    ASSERT_FALSE(frame.is_discarded()) << text;
    if (frame.contains("reply")) ++replies[session];
  }
  void Close(SessionId session, CloseReason) override { closed.insert(session); }

  std::map<SessionId, int> replies;
  std::set<SessionId> closed;
};

TEST(RequestParserFuzzTest, RandomFramesParseToARequestOrAnError) {
  ServiceSettings settings;
  settings.appKey = ConnectSignature::RandomHex(32);
  settings.secretKey = ConnectSignature::RandomHex(32);
  const auto seeds = Seeds(settings);
  for (const auto& seed : seeds) {
    EXPECT_EQ(ParseRequest(seed, settings.limits).code, ResultCode::Success) << seed;
  }
  std::mt19937 random(20240611);
  for (int round = 0; round < ROUNDS; ++round) {
    const std::string frame = round % 4 == 0 ? RandomBytes(random) : Mutate(seeds[random() % seeds.size()], random);
    const ParsedRequest parsed = ParseRequest(frame, settings.limits);
    const bool known = parsed.code == ResultCode::Success || parsed.code == ResultCode::BadRequest ||
                       parsed.code == ResultCode::UnknownRequest;
    ASSERT_TRUE(known) << "frame: " << frame;
    ASSERT_EQ(parsed.code == ResultCode::Success, parsed.problem.empty()) << frame;
    ASSERT_EQ(parsed.code == ResultCode::Success, parsed.body.index() != 0) << frame;
  }
}

// The move read straight from the frame must agree with the full parser on every frame it
// accepts, and it must accept the moves clients actually write.
TEST(RequestParserFuzzTest, TheQuickMoveReaderAgreesWithTheParser) {
  const ParserLimits limits;
  PlainMove move;
  for (const std::string& text : {std::string(R"({"oldTileRow":1,"UserName":"Zombi\u00e9 \"A\""})"),
                                  std::string("tab\t and \xc3\xa9"), std::string(4096, 'x')}) {
    ASSERT_TRUE(ReadPlainMove(RequestWriter::SendMove(77, "12", text), limits, move)) << text;
    EXPECT_EQ(move.move, text);
    EXPECT_EQ(move.room, "12");
    EXPECT_EQ(move.id, 77u);
  }
  const std::vector<std::string> seeds = {
      RequestWriter::SendMove(9, "1", R"({"oldTileRow":1,"UserName":"Ann \"x\" \u00e9"})"),
      R"( { "op" : "sendMove" , "room":"22", "move":"\ud83d\ude00 \/ \b", "n":-0.5e3, "t":true } )",
      R"({"id":3,"op":"sendMove","room":"1","move":"m","extra":[1]})",
      R"({"id":4,"op":"sendMove","room":"1","move":"m","seq":12})",
  };
  std::mt19937 random(99);
  int accepted = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const std::string frame = Mutate(seeds[random() % seeds.size()], random);
    if (!ReadPlainMove(frame, limits, move)) continue;
    ++accepted;
    const ParsedRequest parsed = ParseRequest(frame, limits);
    ASSERT_EQ(parsed.code, ResultCode::Success) << frame;
    const auto* full = std::get_if<SendMoveRequest>(&parsed.body);
    ASSERT_TRUE(full) << frame;
    ASSERT_EQ(full->room, move.room) << frame;
    ASSERT_EQ(full->move, move.move) << frame;
    ASSERT_EQ(parsed.id, move.id) << frame;
    ASSERT_EQ(full->seq, move.seq) << frame;
  }
  EXPECT_GT(accepted, ROUNDS / 50) << "mutations that leave a valid move are read straight";
}

TEST(RequestParserFuzzTest, TheServiceAnswersEveryRandomFrameOnce) {
  ServiceSettings settings;
  settings.appKey = ConnectSignature::RandomHex(32);
  settings.secretKey = ConnectSignature::RandomHex(32);
  settings.requestBurst = ROUNDS;  // the fuzz is about answers, not about the rate
  settings.maxStrikes = ROUNDS;
  CountingOutbox outbox;
  RoomService service(settings, outbox, {});
  // Two connections, so that rooms, joins and moves made by mutated frames meet each other.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (SessionId session : {1, 2}) {
    service.Open(session, "fuzz");
    const std::string user = session == 1 ? "Ann#1" : "Bob#2";
    service.Receive(
        session,
        RequestWriter::Connect(0, user, settings.appKey, settings.secretKey, now, ConnectSignature::RandomHex(16), 1),
        true);
  }
  auto seeds = Seeds(settings);
  seeds.erase(seeds.begin());  // both are connected already
  seeds.pop_back();            // a disconnect would end the fuzz early
  std::mt19937 random(7);
  std::map<SessionId, int> sent = {{1, 1}, {2, 1}};
  for (int round = 0; round < ROUNDS; ++round) {
    const SessionId session = 1 + random() % 2;
    if (outbox.closed.count(session)) break;
    const std::string& seed = seeds[random() % seeds.size()];
    const std::string frame = round % 3 == 0 ? seed : Mutate(seed, random);
    service.Receive(session, frame, random() % 16 != 0);
    ++sent[session];
  }
  for (SessionId session : {1, 2}) {
    if (!outbox.closed.count(session)) {
      EXPECT_EQ(outbox.replies[session], sent[session]) << "connection " << session;
    }
    service.Closed(session, "end of fuzz");
  }
  EXPECT_EQ(service.RoomCount(), 0u) << "rooms of users who are gone";
}

}  // namespace
}  // namespace horde::rooms::test
