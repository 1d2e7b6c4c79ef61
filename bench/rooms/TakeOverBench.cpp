// Fair matches whose node is killed (SIGKILL) in the middle, side by side with matches whose
// connections are only cut: the time from the loss until each player's room client is back
// in its match (its Reconnected event), p50 / p99 / max of each, and whether every match then
// ends with the same verdict for both players. In each round two nodes (horde-rooms
// processes) share one redis-server with its append-only file, all on 127.0.0.1: the cut
// matches run through a relay that drops their connections (they come back to the same
// node); then node 1 is killed and the other matches come back through node 2, which takes
// them over from their records. The killed node's lease is deleted at the kill, as when it
// runs out (10 s later in a real cluster, which this does not wait for). Bounded by ROUNDS
// and MATCHES.
//
//   horde-rooms-takeover [ROUNDS=10] [MATCHES=10 of each kind a round]
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "FaultyProxy.h"
#include "NodeProcess.h"
#include "PolledClient.h"
#include "TestRedis.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/FairRecord.h"
#include "rooms/server/RedisDirectory.h"

namespace horde::rooms::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string ANN_1 = R"({"oldTileRow":0,"oldTileColumn":3,"newTileRow":0,"newTileColumn":4})";
const std::string BOB_1 = R"({"oldTileRow":0,"oldTileColumn":8,"newTileRow":0,"newTileColumn":7})";
const std::string ANN_2 = R"({"oldTileRow":0,"oldTileColumn":4,"newTileRow":0,"newTileColumn":5})";

struct Duel {
  std::unique_ptr<FaultyProxy> proxies[2];
  std::unique_ptr<PolledClient> players[2];
  std::string users[2];
  std::string room;
  FairStart start;
};

struct Figures {
  std::vector<double> backMs;
  int matches = 0, alike = 0, failed = 0;
};

RoomClientSettings ClientSettings(const ServiceSettings& cluster, std::uint16_t port, std::vector<std::string> others) {
  RoomClientSettings settings;
  settings.port = port;
  settings.appKey = cluster.appKey;
  settings.secretKey = cluster.secretKey;
  settings.protocol = FAIR_PLAY_SINCE;
  settings.comeBackThrough = std::move(others);
  return settings;
}

// Two players on `node` (through relays of their own when `relayed`), in a started fair match
// with three walks made.
std::unique_ptr<Duel> OpenDuel(const ServiceSettings& cluster, const NodeProcess& node, const NodeProcess& other,
                               bool relayed, int number) {
  auto duel = std::make_unique<Duel>();
  for (const int side : {LEFT, RIGHT}) {
    duel->users[side] = (side == LEFT ? "Ann#" : "Bob#") + std::to_string(number);
    std::uint16_t port = node.port;
    std::vector<std::string> others;
    if (relayed) {
      duel->proxies[side] = std::make_unique<FaultyProxy>(node.port);
      port = duel->proxies[side]->Port();
    } else {
      others.push_back(other.Address());
    }
    duel->players[side] = std::make_unique<PolledClient>(ClientSettings(cluster, port, others));
    auto reply = duel->players[side]->ReplyTo(duel->players[side]->Connect(duel->users[side]));
    if (!reply || !reply->IsSuccess()) return nullptr;
  }
  PolledClient& ann = *duel->players[LEFT];
  PolledClient& bob = *duel->players[RIGHT];
  const auto made = ann.ReplyTo(ann.CreateTurnRoom("r", duel->users[LEFT], 2, nlohmann::json::object(), 30));
  if (!made || !made->IsSuccess()) return nullptr;
  duel->room = made->room.id;
  if (!ann.ReplyTo(ann.JoinRoom(duel->room)).value().IsSuccess() ||
      !bob.ReplyTo(bob.JoinRoom(duel->room)).value().IsSuccess() ||
      !ann.ReplyTo(ann.StartGame(duel->room)).value().IsSuccess()) {
    return nullptr;
  }
  duel->start = CommitBuiltInArmies({&ann, &bob}, duel->room, duel->users[LEFT]);
  const std::pair<int, std::string> walks[] = {{LEFT, ANN_1}, {RIGHT, BOB_1}, {LEFT, ANN_2}};
  for (const auto& [mover, move] : walks) {
    duel->players[mover]->SendMove(duel->room, move);
    const auto seen = duel->players[Opponent(mover)]->Next(ClientEventKind::MoveCompleted);
    if (!seen || seen->move != move) return nullptr;
  }
  return duel;
}

// Waits for every player's Reconnected and notes how long after `lost` it came.
void TimeComingBack(std::vector<std::unique_ptr<Duel>>& duels, Clock::time_point lost, Figures& figures) {
  std::vector<PolledClient*> waiting;
  for (auto& duel : duels) {
    for (auto& player : duel->players) waiting.push_back(player.get());
  }
  std::map<PolledClient*, bool> back;
  const auto deadline = lost + 30s;
  while (back.size() < waiting.size() && Clock::now() < deadline) {
    for (PolledClient* player : waiting) {
      if (back.count(player)) continue;
      // Straight from the client, so the time is the event's own (what else came is not needed).
      for (auto& event : player->Poll()) {
        if (event.kind == ClientEventKind::Reconnected) {
          figures.backMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - lost).count());
          back[player] = true;
        } else if (event.kind == ClientEventKind::ConnectionLost) {
          back[player] = false;
        }
      }
    }
    std::this_thread::sleep_for(1ms);
  }
}

// Bob gives up, both open their armies; true when both got the same verdict, as played.
bool EndsAlike(Duel& duel) {
  PolledClient& bob = *duel.players[RIGHT];
  if (!bob.ReplyTo(bob.StopGame(duel.room)).value().IsSuccess()) return false;
  for (const int side : {LEFT, RIGHT}) {
    PolledClient& player = *duel.players[side];
    if (!player.Next(ClientEventKind::MatchEnding)) return false;
    player.OpenArmy(duel.room, FairPlay::Hex(duel.start.seeds[side]), duel.start.pieces);
  }
  const auto left = duel.players[LEFT]->Next(ClientEventKind::MatchEnded);
  const auto right = duel.players[RIGHT]->Next(ClientEventKind::MatchEnded);
  return left && right && left->fields == right->fields && left->fields.value("verdict", "") == "asPlayed" &&
         left->fields.value("winner", "") == duel.users[LEFT];
}

void Finish(std::vector<std::unique_ptr<Duel>>& duels, Figures& figures) {
  for (auto& duel : duels) {
    ++figures.matches;
    EndsAlike(*duel) ? ++figures.alike : ++figures.failed;
  }
}

void Print(const char* what, Figures& figures, int expected) {
  auto& times = figures.backMs;
  std::sort(times.begin(), times.end());
  const auto at = [&](double share) {
    return times.empty() ? 0.0 : times[std::min(times.size() - 1, static_cast<std::size_t>(share * times.size()))];
  };
  std::printf("%s: %zu of %d players back, p50 / p99 / max %.0f / %.0f / %.0f ms; %d of %d matches ended alike\n", what,
              times.size(), expected, at(0.5), at(0.99), times.empty() ? 0.0 : times.back(), figures.alike,
              figures.matches);
}

int Run(int rounds, int matches) {
  TestRedis redis(true);
  if (!redis.Running()) {
    std::fprintf(stderr, "redis-server did not start (is it installed?)\n");
    return 1;
  }
  ServiceSettings cluster = TestService::Settings(30000);
  cluster.redisAddress = redis.Address();
  cluster.ticketSecret = ConnectSignature::RandomHex(32);
  char name[] = "/tmp/horde-takeover-XXXXXX";
  if (!::mkdtemp(name)) return 1;
  Figures cut, killed;
  for (int round = 0; round < rounds; ++round) {
    NodeProcess one(cluster, 1, name), two(cluster, 2, name);
    if (!one.Ready() || !two.Ready()) {
      std::fprintf(stderr, "round %d: a node did not start\n", round + 1);
      return 1;
    }
    std::vector<std::unique_ptr<Duel>> cutDuels, killedDuels;
    for (int i = 0; i < matches; ++i) {
      auto relayed = OpenDuel(cluster, one, two, true, round * 1000 + i);
      auto direct = OpenDuel(cluster, one, two, false, round * 1000 + 500 + i);
      if (!relayed || !direct) {
        std::fprintf(stderr, "round %d: a match did not start\n", round + 1);
        return 1;
      }
      cutDuels.push_back(std::move(relayed));
      killedDuels.push_back(std::move(direct));
    }
    // The records hold the last walk a moment after it was relayed.
    std::this_thread::sleep_for(100ms);

    auto lost = Clock::now();
    for (auto& duel : cutDuels) {
      for (auto& proxy : duel->proxies) proxy->Cut();
    }
    TimeComingBack(cutDuels, lost, cut);
    Finish(cutDuels, cut);

    one.Signal(SIGKILL);
    lost = Clock::now();
    redis.Command({"DEL", RedisDirectory::LeaseKey(1)});
    TimeComingBack(killedDuels, lost, killed);
    Finish(killedDuels, killed);
  }
  std::filesystem::remove_all(name);
  Print("connection cut, back on the same node", cut, 2 * rounds * matches);
  Print("node killed, taken over by another node", killed, 2 * rounds * matches);
  return cut.failed + killed.failed == 0 && killed.backMs.size() == static_cast<std::size_t>(2 * rounds * matches) ? 0
                                                                                                                   : 1;
}

}  // namespace
}  // namespace horde::rooms::test

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int matches = argc > 2 ? std::atoi(argv[2]) : 10;
  return horde::rooms::test::Run(std::max(1, rounds), std::max(1, matches));
}
