// The only file of the service that includes Boost.Beast and Asio (they compile slowly).
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "rooms/server/RoomServer.h"

#include <atomic>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "rooms/server/RoomService.h"

namespace horde::rooms {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// A client that reads slower than its rooms talk is dropped rather than buffered for ever;
// bounded in bytes, so that many such clients cannot run the service out of memory.
constexpr std::size_t MAX_QUEUED_BYTES = 1 << 20;
using Clock = std::chrono::steady_clock;
constexpr auto SHUTDOWN_GRACE = std::chrono::milliseconds(500);

websocket::close_code CloseCodeOf(CloseReason reason) {
  switch (reason) {
    case CloseReason::Normal:
      return websocket::close_code::normal;
    case CloseReason::Abuse:
      return websocket::close_code::policy_error;
    case CloseReason::AuthTimeout:
      return websocket::close_code::policy_error;
    case CloseReason::Shutdown:
      return websocket::close_code::going_away;
  }
  return websocket::close_code::normal;
}

std::string DescribeError(const beast::error_code& error) {
  if (error == websocket::error::closed) return "closed by the client";
  if (error == beast::error::timeout) return "timed out";
  if (error == websocket::error::message_too_big) return "frame too large";
  return error.message();
}

}  // namespace

class RoomServer::Impl : public Outbox {
 public:
  Impl(ServiceSettings settings, LogSink log)
      : settings(std::move(settings)),
        log(std::move(log)),
        // Only the serving thread does I/O; Stop() merely posts to it.
        ioc(BOOST_ASIO_CONCURRENCY_HINT_UNSAFE_IO),
        acceptor(ioc),
        tickTimer(ioc),
        retryTimer(ioc),
        graceTimer(ioc),
        aliveTimer(ioc) {}

  class Session;

  bool Open(std::string& error);
  void Serve();
  void Stop();

  void Send(SessionId session, std::string_view text) override;
  void Close(SessionId session, CloseReason reason) override;
  /// Writes what the service queued while it handled one event.
  void FlushAll();
  void Forget(SessionId session, const std::string& why);

  void Log(std::string_view line) const {
    if (log) log(line);
  }

  ServiceSettings settings;
  LogSink log;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::steady_timer tickTimer;
  net::steady_timer retryTimer;
  net::steady_timer graceTimer;
  net::steady_timer aliveTimer;
  std::unique_ptr<RoomService> service;
  std::unordered_map<SessionId, std::shared_ptr<Session>> sessions;
  SessionId nextSession = 1;
  bool stopping = false;
  std::atomic<std::uint16_t> port{0};
  std::atomic<std::size_t> connectionCount{0};
  std::atomic<std::size_t> roomCount{0};
  std::thread thread;

 private:
  void Accept();
  void Tick();
  void CheckAlive();

  std::vector<std::shared_ptr<Session>> dirty;

 public:
  // When each connection was last heard from, by slot. The keep-alive sweep reads this compact
  // array instead of visiting the scattered state of every connection, which with ten
  // thousand of them would hold up the moves for more than a millisecond.
  std::size_t TakeSlot(Session* owner);
  void FreeSlot(std::size_t slot);
  std::vector<Clock::rep> heardAt;

 private:
  std::vector<Session*> slotOwners;
  std::vector<std::size_t> freeSlots;
};

// One client connection. Beast does the handshake, reads every frame and sends the close;
// the service's own frames are written here, straight to the socket, so that all frames
// queued for a connection while one request is handled (a reply and the notifications it
// caused) leave in a single system call. Beast's keep-alive pings are off for the same
// reason: a Beast write could interleave with ours. The one Beast write left is its automatic
// answer to a client's ping or close; it can only meet a write of ours in flight when that
// client is not reading, and then only spoils that client's own stream.
class RoomServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, SessionId id, tcp::socket socket)
      : server(server), id(id), slot(server.TakeSlot(this)), ws(std::move(socket)) {}

  std::size_t Slot() const { return slot; }

  void Run() {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::milliseconds(server.settings.handshakeTimeoutMs);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.read_message_max(server.settings.maxFrameBytes);
    ws.auto_fragment(false);
    ws.control_callback([this](websocket::frame_type, beast::string_view) { Heard(); });
    ws.async_accept([self = shared_from_this()](beast::error_code error) { self->OnAccepted(error); });
  }

  /// Queues a text frame; it leaves at the next Flush.
  void Queue(std::string_view text) {
    if (closed || closeSent) return;
    if (pending.size() + text.size() > MAX_QUEUED_BYTES) {
      server.Log("connection " + std::to_string(id) + " dropped: not reading its messages");
      closeSent = true;  // nothing more is queued for it
      pending.clear();
      return Abort();
    }
    AppendFrame(OPCODE_TEXT, text);
  }

  /// Writes everything queued, unless a write is in flight (its end writes the rest).
  void Flush() {
    if (writing || closed) return;
    if (!pending.empty()) return Write();
    if (closeReason && !closeSent) SendClose();
  }

  void Close(CloseReason reason) {
    if (closed || closeReason) return;
    closeReason = reason;
  }

  /// Called for a peer silent for longer than the ping interval: pings it, or drops it when
  /// it has been silent for two intervals.
  void CheckAlive(Clock::duration silence) {
    const auto interval = std::chrono::milliseconds(server.settings.pingIntervalMs);
    if (!accepted || closed) return;
    if (silence > 2 * interval) {
      deadPeer = true;
      return Abort();
    }
    if (!pingSent && !closeSent) {
      pingSent = true;
      AppendFrame(OPCODE_PING, {});
      Flush();
    }
  }

  /// Cuts the connection without a close handshake. Closing the socket ends every operation
  /// still waiting on it, so nothing keeps the session (or its descriptor) alive afterwards.
  void Abort() {
    auto& socket = beast::get_lowest_layer(ws);
    if (!socket.is_open()) return;
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

  /// The connection is over, whatever ended it: the socket closes and the service hears of it
  /// once.
  void End(const std::string& why) {
    if (closed) return;
    closed = true;
    Abort();
    server.Forget(id, why);
  }

 private:
  static constexpr std::uint8_t OPCODE_TEXT = 0x1;
  static constexpr std::uint8_t OPCODE_PING = 0x9;

  // A whole unmasked frame, as a server sends it (RFC 6455, 5.2).
  void AppendFrame(std::uint8_t opcode, std::string_view payload) {
    pending.push_back(static_cast<char>(0x80 | opcode));
    const std::size_t size = payload.size();
    if (size < 126) {
      pending.push_back(static_cast<char>(size));
    } else if (size <= 0xffff) {
      pending.push_back(static_cast<char>(126));
      for (int shift = 8; shift >= 0; shift -= 8) pending.push_back(static_cast<char>(size >> shift));
    } else {
      pending.push_back(static_cast<char>(127));
      for (int shift = 56; shift >= 0; shift -= 8) pending.push_back(static_cast<char>(size >> shift));
    }
    pending.append(payload);
  }

  void Heard() {
    server.heardAt[slot] = Clock::now().time_since_epoch().count();
    pingSent = false;
  }

  void OnAccepted(const beast::error_code& error) {
    if (error) return End("handshake failed: " + DescribeError(error));
    accepted = true;
    Heard();
    beast::error_code ignored;
    const auto peer = beast::get_lowest_layer(ws).remote_endpoint(ignored);
    server.service->Open(id, peer.address().to_string() + ":" + std::to_string(peer.port()));
    server.FlushAll();
    Read(IDLE_READ_BYTES);
  }

  // An idle connection waits with a read buffer of only a few bytes; once a frame has begun,
  // the rest of it is read in one go.
  void Read(std::size_t limit) {
    ws.async_read_some(buffer, limit,
                       [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(const beast::error_code& error) {
    if (error) return End(deadPeer ? "no answer to ping" : DescribeError(error));
    Heard();
    if (!ws.is_message_done()) return Read(server.settings.maxFrameBytes);
    const auto data = buffer.cdata();
    server.service->Receive(id, std::string_view(static_cast<const char*>(data.data()), data.size()), ws.got_text());
    buffer.clear();
    buffer.shrink_to_fit();
    server.FlushAll();
    if (!closed) Read(IDLE_READ_BYTES);
  }

  void Write() {
    writing = true;
    auto batch = std::make_shared<std::string>(std::move(pending));
    pending.clear();
    net::async_write(
        beast::get_lowest_layer(ws), net::buffer(*batch),
        [self = shared_from_this(), batch](beast::error_code error, std::size_t) { self->OnWritten(error); });
  }

  void OnWritten(const beast::error_code& error) {
    writing = false;
    // A peer that reset or vanished will never take the rest: waiting to write again would
    // keep its socket open for good.
    if (error) return End("write failed: " + DescribeError(error));
    Flush();
  }

  void SendClose() {
    closeSent = true;
    ws.async_close(CloseCodeOf(*closeReason), [self = shared_from_this()](beast::error_code) {});
  }

  static constexpr std::size_t IDLE_READ_BYTES = 64;

  Impl& server;
  SessionId id;
  std::size_t slot;
  websocket::stream<tcp::socket> ws;
  beast::flat_buffer buffer;
  std::string pending;  // frames queued, encoded, not yet written
  std::optional<CloseReason> closeReason;
  bool accepted = false;
  bool writing = false;
  bool closeSent = false;
  bool closed = false;
  bool pingSent = false;
  bool deadPeer = false;
};

bool RoomServer::Impl::Open(std::string& error) {
  if (acceptor.is_open()) return true;
  if (auto problem = settings.Problem(); !problem.empty()) {
    error = "settings: " + problem;
    return false;
  }
  beast::error_code code;
  const auto address = net::ip::make_address(settings.listenAddress, code);
  if (code) {
    error = "listen address " + settings.listenAddress + " is not an IP address";
    return false;
  }
  const tcp::endpoint endpoint(address, settings.port);
  acceptor.open(endpoint.protocol(), code);
  if (!code) acceptor.set_option(net::socket_base::reuse_address(true), code);
  if (!code) acceptor.bind(endpoint, code);
  if (!code) acceptor.listen(net::socket_base::max_listen_connections, code);
  if (code) {
    error = "cannot listen on " + settings.listenAddress + ":" + std::to_string(settings.port) + ": " + code.message();
    beast::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  port = acceptor.local_endpoint().port();
  service = std::make_unique<RoomService>(settings, *this, log);
  Log("listening on " + settings.listenAddress + ":" + std::to_string(port.load()));
  Accept();
  Tick();
  CheckAlive();
  return true;
}

void RoomServer::Impl::Serve() {
  ioc.run();
  Log("stopped");
}

void RoomServer::Impl::Accept() {
  acceptor.async_accept(ioc, [this](beast::error_code error, tcp::socket socket) {
    if (error) {
      if (stopping) return;
      // Running out of descriptors must not end the service: wait and try again.
      Log("accept failed: " + error.message());
      retryTimer.expires_after(std::chrono::milliseconds(100));
      return retryTimer.async_wait([this](beast::error_code) {
        if (!stopping) Accept();
      });
    }
    if (sessions.size() >= settings.maxConnections) {
      Log("refused a connection: " + std::to_string(sessions.size()) + " are open");
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      const SessionId id = nextSession++;
      auto session = std::make_shared<Session>(*this, id, std::move(socket));
      sessions.emplace(id, session);
      connectionCount = sessions.size();
      session->Run();
    }
    Accept();
  });
}

void RoomServer::Impl::Tick() {
  tickTimer.expires_after(std::chrono::seconds(1));
  tickTimer.async_wait([this](beast::error_code error) {
    if (error || stopping) return;
    service->Tick();
    FlushAll();
    roomCount = service->RoomCount();
    Tick();
  });
}

void RoomServer::Impl::CheckAlive() {
  aliveTimer.expires_after(std::chrono::milliseconds(settings.pingIntervalMs / 2));
  aliveTimer.async_wait([this](beast::error_code error) {
    if (error || stopping) return;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep interval = Clock::duration(std::chrono::milliseconds(settings.pingIntervalMs)).count();
    // Session::CheckAlive only cuts sockets; sessions give up their slots later, in their read
    // handlers, so the array does not change under this loop.
    for (std::size_t slot = 0; slot < heardAt.size(); ++slot) {
      if (slotOwners[slot] && now - heardAt[slot] > interval) {
        slotOwners[slot]->CheckAlive(Clock::duration(now - heardAt[slot]));
      }
    }
    CheckAlive();
  });
}

void RoomServer::Impl::FlushAll() {
  // A flush may end a session and so queue more (the room hears that its user left).
  while (!dirty.empty()) {
    auto batch = std::exchange(dirty, {});
    for (auto& session : batch) session->Flush();
  }
}

std::size_t RoomServer::Impl::TakeSlot(Session* owner) {
  std::size_t slot = heardAt.size();
  if (freeSlots.empty()) {
    heardAt.push_back(0);
    slotOwners.push_back(nullptr);
  } else {
    slot = freeSlots.back();
    freeSlots.pop_back();
  }
  heardAt[slot] = Clock::now().time_since_epoch().count();
  slotOwners[slot] = owner;
  return slot;
}

void RoomServer::Impl::FreeSlot(std::size_t slot) {
  slotOwners[slot] = nullptr;
  freeSlots.push_back(slot);
}

void RoomServer::Impl::Forget(SessionId session, const std::string& why) {
  auto it = sessions.find(session);
  if (it == sessions.end()) return;
  FreeSlot(it->second->Slot());
  sessions.erase(it);
  service->Closed(session, why);
  FlushAll();
  // Once every connection is gone nothing is left to serve; what still waits in the queue
  // belongs to connections already forgotten.
  if (stopping && sessions.empty()) ioc.stop();
  connectionCount = sessions.size();
  roomCount = service->RoomCount();
}

void RoomServer::Impl::Send(SessionId session, std::string_view text) {
  if (auto it = sessions.find(session); it != sessions.end()) {
    it->second->Queue(text);
    dirty.push_back(it->second);
  }
}

void RoomServer::Impl::Close(SessionId session, CloseReason reason) {
  if (auto it = sessions.find(session); it != sessions.end()) {
    it->second->Close(reason);
    dirty.push_back(it->second);
  }
}

void RoomServer::Impl::Stop() {
  net::post(ioc, [this] {
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    tickTimer.cancel();
    retryTimer.cancel();
    aliveTimer.cancel();
    for (auto& [id, session] : sessions) Close(id, CloseReason::Shutdown);
    FlushAll();
    if (sessions.empty()) return ioc.stop();
    // Clients that do not answer the close in time are cut off, and whatever still waits a
    // little after that is dropped: stopping never takes much more than the grace.
    graceTimer.expires_after(SHUTDOWN_GRACE);
    graceTimer.async_wait([this](beast::error_code) {
      for (auto& [id, session] : std::unordered_map(sessions)) session->Abort();
      graceTimer.expires_after(SHUTDOWN_GRACE / 2);
      graceTimer.async_wait([this](beast::error_code) { ioc.stop(); });
    });
  });
}

RoomServer::RoomServer(ServiceSettings settings, LogSink log)
    : impl(std::make_unique<Impl>(std::move(settings), std::move(log))) {}

RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Open(std::string& error) { return impl->Open(error); }

std::uint16_t RoomServer::Port() const { return impl->port; }

bool RoomServer::Run(std::string& error) {
  if (!impl->Open(error)) return false;
  impl->Serve();
  return true;
}

bool RoomServer::Start(std::string& error) {
  if (impl->thread.joinable()) return true;
  if (!impl->Open(error)) return false;
  impl->thread = std::thread([this] { impl->Serve(); });
  return true;
}

void RoomServer::Stop() {
  impl->Stop();
  if (impl->thread.joinable() && impl->thread.get_id() != std::this_thread::get_id()) {
    impl->thread.join();
  }
}

std::size_t RoomServer::ConnectionCount() const { return impl->connectionCount; }

std::size_t RoomServer::RoomCount() const { return impl->roomCount; }

}  // namespace horde::rooms
