// The game's room client as the tests drive it, and the start of a fair match played with it.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestService.h"
#include "rooms/client/RoomClient.h"
#include "rooms/protocol/FairPlay.h"

namespace horde::rooms::test {

// A client as the game drives it: requests, and a poll loop that keeps what it has polled
// but not yet looked at.
class PolledClient : public RoomClient {
 public:
  using RoomClient::RoomClient;

  /// The first event matching pick, waiting up to timeout; earlier events stay queued.
  std::optional<ClientEvent> WaitFor(const std::function<bool(const ClientEvent&)>& pick,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto it = backlog.begin(); it != backlog.end(); ++it) {
        if (pick(*it)) {
          ClientEvent event = std::move(*it);
          backlog.erase(it);
          return event;
        }
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      for (auto& event : Poll()) backlog.push_back(std::move(event));
    }
  }
  std::optional<ClientEvent> ReplyTo(std::uint64_t request) {
    return WaitFor(
        [&](const ClientEvent& event) { return event.kind == ClientEventKind::Reply && event.requestId == request; });
  }
  std::optional<ClientEvent> Next(ClientEventKind kind, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitFor([&](const ClientEvent& event) { return event.kind == kind; }, timeout);
  }

 private:
  std::deque<ClientEvent> backlog;
};

/// A client of the service's keys, for its port on 127.0.0.1.
RoomClientSettings ClientOf(const TestService& service);

// Both players of a started fair match commit the built-in army; gameStarted reaches both.
struct FairStart {
  std::array<FairPlay::Bytes, 2> seeds{FairPlay::NewSeed(), FairPlay::NewSeed()};
  std::vector<std::string> pieces;  // the army's pieces as openArmy names them
};
/// The first of players started the match, as `starter`.
FairStart CommitBuiltInArmies(const std::array<PolledClient*, 2>& players, const std::string& room,
                              const std::string& starter = "Ann#1");

}  // namespace horde::rooms::test
