#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "LoadFleet.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/ProtocolVersion.h"
#include "rooms/protocol/RequestWriter.h"

namespace horde::rooms::load {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Steady time, so a latency can't be bent by a clock adjustment. Sender and receiver are in the
// same process, which makes their readings comparable.
std::int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The connect request needs calendar time, which the steady clock can't give because its epoch is
// unspecified.
std::int64_t WallClockSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Shared by all workers and polled by the caller's thread, hence the atomics.
struct Counters {
  std::atomic<std::size_t> connected{0};
  // Counts failed connects and also later requests answered with a nonzero code, so one client can
  // add more than one.
  std::atomic<std::size_t> failures{0};
  std::atomic<std::size_t> answered{0};  // connects answered, either way
  std::atomic<std::size_t> roomsReady{0};
  std::atomic<std::size_t> roomsDone{0};
  std::atomic<std::uint64_t> moves{0};
};

struct Worker;
struct PairRoom;

// One player's connection. Lives on its worker's thread.
struct Client {
  Client(Worker& worker, std::string user, bool owner);
  void Open();
  void Send(std::string text);
  void SendMove();
  /// In a fair room: the owner plays the left side, and each side commits to one zombie.
  bool Fair() const;
  void Commit();

  Worker& worker;
  std::string user;
  bool owner;
  PairRoom* room = nullptr;
  websocket::stream<tcp::socket> ws;
  beast::flat_buffer buffer;
  // Texts waiting to go out; while writing is set, the front one belongs to the write in progress.
  std::vector<std::string> queue;
  bool writing = false;
  std::uint64_t nextId = 1;
  int moveNumber = 0;

 private:
  void Read();
  void Write();
  void OnFrame(std::string_view text);
  void OnReply(const json& reply);
  void OnMoveCompleted(const json& event);
  void Failed();
};

struct PairRoom {
  explicit PairRoom(net::io_context& ioc) : timer(ioc) {}
  Client* owner = nullptr;
  Client* guest = nullptr;
  std::string id;
  int moves = 0;
  std::int64_t sentAt = 0;  // of the last move, where the move text cannot carry it
  bool done = false;
  net::steady_timer timer;
};

struct Worker {
  Worker(const LoadSettings& settings, Counters& counters, unsigned seed)
      : settings(settings), counters(counters), random(seed) {}

  // Keeps at most its share of the open window in progress. With a window of 100 and 8 threads
  // each worker opens 12 at a time; a window smaller than the thread count still gives each worker
  // one.
  void OpenMore() {
    const int window = std::max(1, settings.openWindow / settings.threads);
    while (opening < window && nextToOpen < clients.size()) {
      ++opening;
      clients[nextToOpen++]->Open();
    }
  }
  // Must be called once for each attempt that ends, whether it worked or not, or the window slot
  // stays taken.
  void OpenDone() {
    --opening;
    OpenMore();
  }

  // The order matters: the context goes last, after the sockets and timers that use it.
  net::io_context ioc{1};
  // Keeps run() from returning while no client has anything pending, as before ConnectAll.
  net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(ioc);
  const LoadSettings& settings;
  Counters& counters;
  tcp::endpoint endpoint;
  std::mt19937 random;
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<std::unique_ptr<PairRoom>> rooms;
  std::vector<double> latencies;  // microseconds
  std::size_t nextToOpen = 0;
  int opening = 0;
  std::thread thread;
};

Client::Client(Worker& worker, std::string user, bool owner)
    : worker(worker), user(std::move(user)), owner(owner), ws(worker.ioc) {}

void Client::Open() {
  ws.next_layer().async_connect(worker.endpoint, [this](beast::error_code error) {
    if (error) return Failed();
    // Without this, small frames could be held back to be merged, and the delay would show up in
    // the latencies.
    ws.next_layer().set_option(tcp::no_delay(true));
    ws.async_handshake(worker.settings.host, "/", [this](beast::error_code error) {
      if (error) return Failed();
      Read();
      Send(RequestWriter::Connect(nextId++, user, worker.settings.appKey, worker.settings.secretKey, WallClockSeconds(),
                                  ConnectSignature::RandomHex(16), worker.settings.protocol));
    });
  });
}

// For errors before the WebSocket is open. Counting the client as answered lets ConnectAll stop
// waiting for it, and freeing the slot lets the next client open.
void Client::Failed() {
  ++worker.counters.failures;
  ++worker.counters.answered;
  worker.OpenDone();
}

// Call it on the worker's thread only. A stream allows one write at a time, so a text that arrives
// during a write waits in the queue and the write's handler picks it up.
void Client::Send(std::string text) {
  queue.push_back(std::move(text));
  if (!writing) Write();
}

void Client::Write() {
  writing = true;
  ws.async_write(net::buffer(queue.front()), [this](beast::error_code error, std::size_t) {
    writing = false;
    queue.erase(queue.begin());
    if (!error && !queue.empty()) Write();
  });
}

void Client::Read() {
  ws.async_read(buffer, [this](beast::error_code error, std::size_t) {
    if (error) return;
    const auto data = buffer.cdata();
    // The view points into the buffer, so the frame must be handled completely before the buffer
    // is consumed.
    OnFrame(std::string_view(static_cast<const char*>(data.data()), data.size()));
    buffer.consume(buffer.size());
    Read();
  });
}

bool Client::Fair() const { return PlaysFair(worker.settings.protocol); }

void Client::Commit() {
  // One zombie at (0,3) of each placement board; the service checks nothing of the sums
  // before the end, which the fleet never reaches.
  Send(json{{"op", "commitArmy"},
            {"id", nextId++},
            {"room", room->id},
            {"layout", {"0,3"}},
            {"commitments", {ConnectSignature::RandomHex(32)}},
            {"drawCommitment", ConnectSignature::RandomHex(32)}}
           .dump());
}

void Client::SendMove() {
  if (Fair()) {
    // A fair move carries its tiles and nothing else: each side's zombie steps forth and back
    // on row 0, the left one between columns 3 and 4, the right one between 8 and 7.
    const int home = owner ? 3 : 8, away = owner ? 4 : 7;
    const bool out = moveNumber++ % 2 == 0;
    char move[160];
    std::snprintf(move, sizeof move,
                  R"({"UserName":"%s","oldTileRow":0,"oldTileColumn":%d,"newTileRow":0,"newTileColumn":%d})",
                  user.c_str(), out ? home : away, out ? away : home);
    room->sentAt = NowNanos();
    Send(RequestWriter::SendMove(nextId++, room->id, move));
    return;
  }
  // Shaped like the game's move message, with the send time for the latency.
  char move[192];
  std::snprintf(move, sizeof move,
                R"({"UserName":"%s","oldTileRow":%d,"oldTileColumn":%d,"newTileRow":%d,"newTileColumn":%d,"t":%lld})",
                user.c_str(), moveNumber % 9, moveNumber % 12, (moveNumber + 1) % 9, moveNumber % 12,
                static_cast<long long>(NowNanos()));
  ++moveNumber;
  Send(RequestWriter::SendMove(nextId++, room->id, move));
}

void Client::OnFrame(std::string_view text) {
  const json frame = json::parse(text, nullptr, false);
  if (!frame.is_object()) return;
  if (frame.contains("reply")) return OnReply(frame);
  const std::string event = frame.value("event", "");
  if (event == "moveCompleted") return OnMoveCompleted(frame);
  if (event == "gameStarted" && owner) ++worker.counters.roomsReady;
  if (event == "matchOpened") Commit();
}

// Each reply triggers the next step of opening a room. The owner creates it, joins and subscribes;
// the owner's subscribe reply makes the guest join and subscribe; the guest's makes the owner
// start the game. Both are subscribed by then, so neither misses the start or the first move.
void Client::OnReply(const json& reply) {
  const std::string op = reply.value("reply", "");
  const int code = reply.value("code", -1);
  if (op == "connect") {
    // Raised before answered, so once ConnectAll sees every client answered, the connected count
    // is final.
    ++(code == 0 ? worker.counters.connected : worker.counters.failures);
    ++worker.counters.answered;
    return worker.OpenDone();
  }
  if (code != 0) {
    ++worker.counters.failures;
    return;
  }
  if (op == "createRoom") {
    room->id = reply["room"].value("id", "");
    Send(RequestWriter::ForRoom(nextId++, "joinRoom", room->id));
    Send(RequestWriter::ForRoom(nextId++, "subscribeRoom", room->id));
  } else if (op == "subscribeRoom") {
    // Using the other client directly is fine because both run on this thread. Request ids are
    // taken from the client that sends.
    Client& other = owner ? *room->guest : *room->owner;
    if (owner) {
      other.Send(RequestWriter::ForRoom(other.nextId++, "joinRoom", room->id));
      other.Send(RequestWriter::ForRoom(other.nextId++, "subscribeRoom", room->id));
    } else {
      other.Send(RequestWriter::ForRoom(other.nextId++, "startGame", room->id));
    }
  }
}

void Client::OnMoveCompleted(const json& event) {
  if (event.value("sender", "") == user) return;  // our own move coming back
  const std::string move = event.value("move", "");
  if (auto at = move.find("\"t\":"); at != std::string::npos) {
    const long long sent = std::atoll(move.c_str() + at + 4);
    worker.latencies.push_back(static_cast<double>(NowNanos() - sent) / 1000.0);
  } else if (room->sentAt > 0) {
    worker.latencies.push_back(static_cast<double>(NowNanos() - room->sentAt) / 1000.0);
  }
  ++worker.counters.moves;
  if (++room->moves >= worker.settings.movesPerRoom) {
    if (!room->done) {
      room->done = true;
      ++worker.counters.roomsDone;
    }
    return;
  }
  if (worker.settings.moveDelaySeconds <= 0) return SendMove();
  room->timer.expires_after(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(worker.settings.moveDelaySeconds)));
  room->timer.async_wait([this](beast::error_code error) {
    if (!error) SendMove();
  });
}

struct LoadFleet::Impl {
  LoadSettings settings;
  Counters counters;
  // Declared last so that the workers are destroyed before the settings and counters they refer
  // to.
  std::vector<std::unique_ptr<Worker>> workers;

  // Checks the condition before the deadline, so a condition that already holds succeeds even with
  // a zero timeout.
  template <typename Condition>
  bool WaitUntil(Condition done, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Only queues the action and returns at once. The posted handlers refer to elements of the
  // workers vector, which must therefore not change after construction.
  template <typename Action>
  void OnEveryWorker(Action action) {
    for (auto& worker : workers) net::post(worker->ioc, [&worker, action] { action(*worker); });
  }
};

LoadFleet::LoadFleet(LoadSettings settings) : impl(std::make_unique<Impl>()) {
  impl->settings = std::move(settings);
  const auto& s = impl->settings;
  // The host must be a numeric IP address: make_address does no name lookup and throws on anything
  // else.
  const tcp::endpoint endpoint(net::ip::make_address(s.host), s.port);
  // Makes the user names differ from run to run, so that players of two runs don't share a name.
  const std::string run = std::to_string(getpid()) + "-" + ConnectSignature::RandomHex(3);
  for (int t = 0; t < s.threads; ++t) {
    impl->workers.push_back(std::make_unique<Worker>(impl->settings, impl->counters, 1234u + t));
    impl->workers.back()->endpoint = endpoint;
  }
  // Both players of a room share a worker, so a room is driven by one thread only.
  for (int r = 0; r < s.rooms; ++r) {
    // Deals the rooms out in turn: with 4 threads, worker 1 gets rooms 1, 5, 9 and so on.
    Worker& worker = *impl->workers[r % s.threads];
    auto room = std::make_unique<PairRoom>(worker.ioc);
    for (bool owner : {true, false}) {
      auto client =
          std::make_unique<Client>(worker, "load" + std::to_string(r) + (owner ? "a" : "b") + "#" + run, owner);
      client->room = room.get();
      (owner ? room->owner : room->guest) = client.get();
      worker.clients.push_back(std::move(client));
    }
    worker.rooms.push_back(std::move(room));
  }
  // The threads start only after all clients and rooms are in place, so filling the lists above
  // needs no locking.
  for (auto& worker : impl->workers) {
    worker->thread = std::thread([w = worker.get()] { w->ioc.run(); });
  }
}

// Stops and joins each worker before any member goes away, so no handler can run on a destroyed
// client.
LoadFleet::~LoadFleet() {
  for (auto& worker : impl->workers) {
    worker->ioc.stop();
    worker->thread.join();
  }
}

bool LoadFleet::ConnectAll(std::chrono::seconds timeout) {
  const std::size_t total = 2 * static_cast<std::size_t>(impl->settings.rooms);
  impl->OnEveryWorker([](Worker& worker) { worker.OpenMore(); });
  // Waiting for answers rather than successes ends the wait as soon as the last client has failed
  // or connected, instead of at the timeout.
  return impl->WaitUntil([&] { return impl->counters.answered >= total; }, timeout) &&
         impl->counters.connected == total;
}

bool LoadFleet::OpenRooms(std::chrono::seconds timeout) {
  impl->OnEveryWorker([](Worker& worker) {
    for (auto& room : worker.rooms) {
      Client& owner = *room->owner;
      // A fair room with a password is joined with it; the fleet's rooms have none.
      const json properties = owner.Fair() ? json::object() : json{{"Password", "12345"}};
      owner.Send(RequestWriter::CreateRoom(owner.nextId++, owner.user, owner.user, 2, properties, 30));
    }
  });
  const auto rooms = static_cast<std::size_t>(impl->settings.rooms);
  return impl->WaitUntil([&] { return impl->counters.roomsReady >= rooms; }, timeout);
}

// Only the owner makes a first move; after that each move received prompts the answer. The counts
// are not reset, so a fleet is good for one Play.
bool LoadFleet::Play(std::chrono::seconds timeout) {
  impl->OnEveryWorker([](Worker& worker) {
    const double delay = worker.settings.moveDelaySeconds;
    std::uniform_real_distribution<double> offset(0, delay);
    for (auto& room : worker.rooms) {
      if (delay <= 0) {
        room->owner->SendMove();
        continue;
      }
      // Paced rooms start spread over one delay, so the load is even rather than in waves.
      room->timer.expires_after(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(offset(worker.random))));
      room->timer.async_wait([owner = room->owner](beast::error_code error) {
        if (!error) owner->SendMove();
      });
    }
  });
  const auto rooms = static_cast<std::size_t>(impl->settings.rooms);
  return impl->WaitUntil([&] { return impl->counters.roomsDone >= rooms; }, timeout);
}

std::size_t LoadFleet::Connected() const { return impl->counters.connected; }
std::size_t LoadFleet::Failures() const { return impl->counters.failures; }
std::uint64_t LoadFleet::MovesRelayed() const { return impl->counters.moves; }

std::vector<double> LoadFleet::Latencies() const {
  std::vector<double> all;
  for (const auto& worker : impl->workers) {
    // Read on the worker's own thread, so no move is being recorded meanwhile.
    std::promise<std::vector<double>> copy;
    // Capturing the promise by reference works because get() below blocks until the handler has
    // set it. The worker threads must still be running, or this would wait forever.
    net::post(worker->ioc, [&] { copy.set_value(worker->latencies); });
    const auto part = copy.get_future().get();
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace horde::rooms::load
