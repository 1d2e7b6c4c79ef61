// Fair matches with their connections cut, again and again: in every match the side whose
// opponent is to move loses its connection now and then (and once in the middle of a fight,
// after the other side's opening), comes back with its token on a new connection, and the
// match goes on to its verdict, which both sides must receive alike. Every tenth match a cut
// player stays away: it must lose when its grace runs out, within 250 ms. Prints the time a
// resume takes (request sent to the match's clock received, the missed events between) as
// p50 / p99 / max. One service on 127.0.0.1 a match; bounded by MATCHES and CUTS.
//
//   horde-rooms-resume [MATCHES=200] [CUTS=5 a match] [GRACE_MS=2000]
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FairDuel.h"

namespace horde::rooms::test {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t LastSeq(const WsTestClient& client) {
  std::uint64_t last = 0;
  for (const auto& frame : client.Received()) {
    const json event = json::parse(frame, nullptr, false);
    if (event.is_object() && event.contains("event") && event.contains("seq")) {
      last = std::max(last, event["seq"].get<std::uint64_t>());
    }
  }
  return last;
}

struct Figures {
  std::vector<double> resumeMs;
  int matches = 0, alike = 0, differed = 0, stayedAway = 0, lostInTime = 0, cuts = 0, fightCuts = 0;
  double worstGraceErrorMs = 0;
};

// Cuts `side`, waits until the service has told the opponent, and comes back on a new
// connection; false when anything went wrong.
bool CutAndComeBack(TestService& service, FairDuel& duel, int side, Figures& figures) {
  const std::uint64_t lastSeq = LastSeq(*duel.players[side]->client);
  duel.players[side]->client.reset();
  if (duel.players[Opponent(side)]->client->NextEvent("playerAway").is_null()) return false;
  auto client = std::make_unique<WsTestClient>(service.Port());
  const auto start = Clock::now();
  const json reply = client->Request(
      {{"op", "resume"}, {"room", duel.room}, {"token", duel.players[side]->resumeToken}, {"lastSeq", lastSeq}});
  const bool clock = !client->NextEvent("clock").is_null();
  figures.resumeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  if (reply.value("code", -1) != 0 || !clock) return false;
  duel.players[side]->resumeToken = reply.value("resumeToken", "");
  duel.players[side]->client = std::move(client);
  ++figures.cuts;
  return true;
}

void PlayOne(int number, int cuts, int graceMs, Figures& figures) {
  ServiceSettings settings = FairSettings();
  settings.awayGraceMs = graceMs;
  TestService service(settings);
  FairDuel duel(service, FairArmyOf(BuiltInArmy()), FairArmyOf(BuiltInArmy()), static_cast<unsigned>(number + 1));
  duel.OpenMatch();
  duel.Commit();
  ++figures.matches;
  if (number % 10 == 9) {
    // This one does not come back.
    for (int i = 0; i < 3 && duel.PlayMove(); ++i) {
    }
    const int mover = duel.position.Turn() == GameSide::LeftSide ? LEFT : RIGHT;
    const int gone = Opponent(mover);
    duel.players[gone]->client.reset();
    WsTestClient& other = *duel.players[mover]->client;
    if (other.NextEvent("playerAway").is_null()) return;
    const auto away = Clock::now();
    const json ended = other.NextEvent("matchEnded", std::chrono::milliseconds(graceMs + 5000));
    const double error = std::chrono::duration<double, std::milli>(Clock::now() - away).count() - graceMs;
    ++figures.stayedAway;
    figures.worstGraceErrorMs = std::max(figures.worstGraceErrorMs, std::abs(error));
    if (ended.value("end", "") == "absent" && std::abs(error) <= 250) ++figures.lostInTime;
    return;
  }
  // Cuts spread over the match: before a move of the side to move, its opponent drops.
  int left = cuts;
  bool fightCut = false;
  bool ok = true;
  duel.onOpening = [&](int side, int, int, json&) {
    // Once a match: the right side drops after the left side's opening is held.
    if (fightCut || side != RIGHT || left == 0) return true;
    fightCut = true;
    --left;
    ok = ok && CutAndComeBack(service, duel, RIGHT, figures);
    ++figures.fightCuts;
    return true;
  };
  bool going = true;
  int step = 0;
  while (going && ok && duel.moves < 400) {
    const int mover = duel.position.Turn() == GameSide::LeftSide ? LEFT : RIGHT;
    if (left > 0 && ++step % 9 == 0) {
      bool pending = true;
      duel.afterSend = [&](int) {
        if (!std::exchange(pending, false)) return;
        duel.players[mover]->client->Code({{"op", "getRoomInfo"}, {"room", duel.room}});
        ok = ok && CutAndComeBack(service, duel, Opponent(mover), figures);
      };
      --left;
    }
    going = duel.PlayMove();
    duel.afterSend = nullptr;
  }
  if (!ok || !duel.ended.is_null()) {
    ++figures.differed;
    return;
  }
  // PlayToEnd reads the verdict of both sides and records a failure when they differ.
  const int failuresBefore = ::testing::UnitTest::GetInstance()->ad_hoc_test_result().total_part_count();
  const json ended = duel.PlayToEnd(400);
  const std::string digest = ended.dump();
  const bool same = ::testing::UnitTest::GetInstance()->ad_hoc_test_result().total_part_count() == failuresBefore;
  if (same && !ended.is_null() && ended.value("verdict", "") == "asPlayed") {
    ++figures.alike;
  } else {
    ++figures.differed;
    std::fprintf(stderr, "match %d: %s\n", number, digest.c_str());
  }
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace
}  // namespace horde::rooms::test

int main(int argc, char** argv) {
  using namespace horde::rooms::test;
  const int matches = argc > 1 ? std::atoi(argv[1]) : 200;
  const int cuts = argc > 2 ? std::atoi(argv[2]) : 5;
  const int graceMs = argc > 3 ? std::atoi(argv[3]) : 2000;
  Figures figures;
  const auto start = Clock::now();
  for (int i = 0; i < matches; ++i) PlayOne(i, cuts, graceMs, figures);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "matches %d in %.1f s: %d came back and ended alike, %d did not; %d stayed away, %d of them lost "
      "at the grace's end +-250 ms (worst %.0f ms off)\n",
      figures.matches, seconds, figures.alike, figures.differed, figures.stayedAway, figures.lostInTime,
      figures.worstGraceErrorMs);
  std::printf("cuts %d (%d in a fight's openings); resume ms p50 %.2f p99 %.2f max %.2f\n", figures.cuts,
              figures.fightCuts, Percentile(figures.resumeMs, 0.5), Percentile(figures.resumeMs, 0.99),
              Percentile(figures.resumeMs, 1.0));
  const bool good = figures.differed == 0 && figures.lostInTime == figures.stayedAway;
  return good ? 0 : 1;
}
