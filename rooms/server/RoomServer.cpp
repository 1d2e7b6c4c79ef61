// The only file of the service that includes Boost.Beast and Asio (they compile slowly).
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "rooms/server/RoomServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "rooms/protocol/Utf8Text.h"
#include "rooms/server/FrameDecoder.h"
#include "rooms/server/LatencyHistogram.h"
#include "rooms/server/NodePage.h"
#include "rooms/server/RedisDirectory.h"
#include "rooms/server/RoomService.h"
#include "rooms/server/WebSocketFrames.h"

namespace horde::rooms {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = net::ip::tcp;

// A client that reads slower than its rooms talk is dropped rather than buffered for ever;
// bounded in bytes, so that many such clients cannot run the service out of memory.
constexpr std::size_t MAX_QUEUED_BYTES = 1 << 20;
using Clock = std::chrono::steady_clock;
constexpr auto SHUTDOWN_GRACE = std::chrono::milliseconds(500);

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
  /// What /healthz and /metrics report, read now.
  NodeStatus Status() const;

  ServiceSettings settings;
  LogSink log;
  net::io_context ioc;
  tcp::acceptor acceptor;
  net::steady_timer tickTimer;
  net::steady_timer retryTimer;
  net::steady_timer graceTimer;
  net::steady_timer aliveTimer;
  std::unique_ptr<RoomService> service;
  // Declared after the service: it goes first, so that none of its answers outlives it.
  std::unique_ptr<RedisDirectory> directory;
  LatencyHistogram relayLatency;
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
  std::vector<std::shared_ptr<Session>> flushing;  // the batch FlushAll works through
  bool inFlush = false;

 public:
  /// Every connection's reads land here first (one thread serves them all); only the payload
  /// of an unfinished frame or message is kept by the connection's decoder.
  std::vector<char> readScratch;

  /// Write buffers lent to the connections that have something to send, so that an idle
  /// connection holds none and a busy one allocates none.
  std::string TakeBuffer() {
    if (spareBuffers.empty()) return std::string();
    std::string buffer = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    return buffer;
  }
  void GiveBack(std::string& buffer) {
    buffer.clear();
    if (buffer.capacity() > 0 && buffer.capacity() <= MAX_SPARE_BYTES && spareBuffers.size() < MAX_SPARE_BUFFERS) {
      spareBuffers.push_back(std::move(buffer));
    }
    buffer = std::string();
  }

 private:
  static constexpr std::size_t MAX_SPARE_BUFFERS = 1024;
  static constexpr std::size_t MAX_SPARE_BYTES = 16 * 1024;
  std::vector<std::string> spareBuffers;

 public:
  // When each connection was last heard from, by slot. The keep-alive sweep reads this compact
  // array instead of visiting the scattered state of every connection, which with ten
  // thousand of them would hold up the moves for more than a millisecond.
  std::size_t TakeSlot(Session* owner);
  void FreeSlot(std::size_t slot);
  std::vector<Clock::rep> heardAt;

 private:
  std::vector<Session*> slotOwners;
  std::size_t sweepCursor = 0;
  static constexpr auto SWEEP_STEP = std::chrono::milliseconds(10);
  std::vector<std::size_t> freeSlots;
};

// One client connection. Beast does the WebSocket handshake only; after it the connection is
// the bare socket, read and written here, and its FrameDecoder judges every byte read. Reads
// land in the session's small inbox, and what does not fit goes through the server's one
// scratch buffer, so an idle connection holds no read buffer at all and a move costs no
// allocation. All frames queued for a connection while one event is handled (a reply and the
// notifications it caused) leave in a single send.
class RoomServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, SessionId id, tcp::socket socket)
      : server(server),
        id(id),
        slot(server.TakeSlot(this)),
        socket(std::move(socket)),
        decoder(server.settings.maxFrameBytes) {}

  std::size_t Slot() const { return slot; }

  void Run() {
    handshake = std::make_unique<Handshake>(server.ioc);
    handshake->timer.expires_after(std::chrono::milliseconds(server.settings.handshakeTimeoutMs));
    handshake->timer.async_wait([weak = weak_from_this()](beast::error_code error) {
      if (auto self = weak.lock(); self && !error) self->End("handshake failed: timed out");
    });
    handshake->parser.header_limit(8 * 1024);
    http::async_read(socket, handshake->buffer, handshake->parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRequest(error); });
  }

  /// Queues a text frame; it leaves at the next Flush.
  void Queue(std::string_view text) {
    if (closed || closeSent || !socket.is_open()) return;
    if (pending.size() + text.size() > MAX_QUEUED_BYTES) {
      server.Log("connection " + std::to_string(id) + " dropped: not reading its messages");
      closeSent = true;  // nothing more is queued for it
      // Called while the service is at work: the connection ends from the event loop.
      Abort();
      net::post(server.ioc, [self = shared_from_this()] { self->End("not reading its messages"); });
      return;
    }
    if (pending.capacity() == 0) pending = server.TakeBuffer();
    WebSocketFrames::Append(pending, WebSocketFrames::TEXT, text);
  }

  /// Writes everything queued, unless a write is waiting for room (its end writes the rest).
  void Flush() {
    if (waitingToWrite || closed || !socket.is_open()) return;
    // A connection still shaking hands speaks no frames yet: closing it is cutting it.
    if (!accepted) {
      if (closeReason) End("closed during its handshake");
      return;
    }
    if (closeReason && !closeSent) {
      closeSent = true;
      if (pending.capacity() == 0) pending = server.TakeBuffer();
      WebSocketFrames::AppendClose(pending, CloseCodeOf(*closeReason));
    }
    if (!pending.empty()) Write();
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
      return End("no answer to ping");
    }
    if (!pingSent && !closeSent) {
      pingSent = true;
      if (pending.capacity() == 0) pending = server.TakeBuffer();
      WebSocketFrames::Append(pending, WebSocketFrames::PING, {});
      Flush();
    }
  }

  /// Cuts the connection without a close handshake. Closing the socket ends every operation
  /// still waiting on it, so nothing keeps the session (or its descriptor) alive afterwards.
  void Abort() {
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
    // An operation of the handshake may still be on its way back (aborted): what it uses stays
    // until the session goes, only the timer stops.
    if (handshake) handshake->timer.cancel();
    server.GiveBack(pending);
    decoder.Release();
    server.Forget(id, why);
  }

 private:
  // What the handshake needs, dropped once it is done.
  struct Handshake {
    explicit Handshake(net::io_context& ioc) : timer(ioc) {}
    net::steady_timer timer;
    beast::flat_buffer buffer;
    http::request_parser<http::empty_body> parser;
    std::unique_ptr<websocket::stream<tcp::socket&>> ws;
    std::string answer;  // a plain HTTP request's response, while it is written
  };

  static std::uint16_t CloseCodeOf(CloseReason reason) {
    switch (reason) {
      case CloseReason::Normal:
        return 1000;
      case CloseReason::Abuse:
      case CloseReason::AuthTimeout:
        return 1008;
      case CloseReason::Shutdown:
        return 1001;
    }
    return 1000;
  }
  static constexpr std::uint16_t CLOSE_NOT_UTF8 = 1007;

  void Heard() {
    if (closeSent) return;  // a peer that does not answer the close is not kept by its pings
    server.heardAt[slot] = Clock::now().time_since_epoch().count();
    pingSent = false;
  }

  void OnRequest(const beast::error_code& error) {
    if (closed) return;
    if (error) return End("handshake failed: " + error.message());
    if (!websocket::is_upgrade(handshake->parser.get())) return AnswerPlainRequest();
    handshake->ws = std::make_unique<websocket::stream<tcp::socket&>>(socket);
    handshake->ws->async_accept(handshake->parser.get(),
                                [self = shared_from_this()](beast::error_code error) { self->OnAccepted(error); });
  }

  void OnAccepted(const beast::error_code& error) {
    if (closed) return;
    if (error) return End("handshake failed: " + error.message());
    // Bytes that came right behind the handshake are the first frames.
    const auto early = handshake->buffer.cdata();
    std::string first(static_cast<const char*>(early.data()), early.size());
    handshake.reset();
    accepted = true;
    beast::error_code ignored;
    socket.non_blocking(true, ignored);
    Heard();
    const auto peer = socket.remote_endpoint(ignored);
    server.service->Open(id, peer.address().to_string() + ":" + std::to_string(peer.port()));
    server.FlushAll();
    if (closed) return;
    if (first.empty()) return WaitReadable();
    if (Decode(first.data(), first.size())) ReadAvailable();
  }

  // A load balancer's health probe or an operator's metrics scrape: answered on the same
  // port, then the connection ends. The service never hears of it.
  void AnswerPlainRequest() {
    const auto& request = handshake->parser.get();
    const auto method = request.method_string();
    const auto target = request.target();
    handshake->answer = NodePage::Answer(std::string_view(method.data(), method.size()),
                                         std::string_view(target.data(), target.size()), server.Status());
    net::async_write(socket, net::buffer(handshake->answer),
                     [self = shared_from_this()](beast::error_code, std::size_t) { self->End("answered over HTTP"); });
  }

  // A read that is always waiting, into the connection's small inbox: a move fits in it, so
  // a move is one receive, and the reactor needs no re-arming between moves.
  void WaitReadable() {
    socket.async_read_some(net::buffer(inbox), [self = shared_from_this()](beast::error_code error, std::size_t got) {
      self->OnRead(error, got);
    });
  }

  void OnRead(const beast::error_code& error, std::size_t got) {
    if (closed) return;
    if (error) return End(error == net::error::eof ? "closed without a close frame" : error.message());
    if (!Decode(inbox.data(), got)) return;
    // A full inbox: more may be waiting.
    if (got < inbox.size()) return WaitReadable();
    ReadAvailable();
  }

  // Reads all the socket has, through the server's scratch buffer; the decoder uses every byte
  // of each read, so every read has the whole buffer.
  void ReadAvailable() {
    std::vector<char>& scratch = server.readScratch;
    for (;;) {
      beast::error_code readError;
      const std::size_t got = socket.read_some(net::buffer(scratch), readError);
      if (readError == net::error::would_block) break;
      if (readError) return End(readError == net::error::eof ? "closed without a close frame" : readError.message());
      if (!Decode(scratch.data(), got)) return;
      if (got < scratch.size()) break;
    }
    WaitReadable();
  }

  // Hands a read to the decoder and handles every frame it completes; false once the
  // connection is over.
  bool Decode(char* data, std::size_t size) {
    if (size > 0) Heard();
    decoder.Feed(data, size);
    while (!closed) {
      const FrameDecoder::Result result = decoder.Next();
      if (result.status == FrameDecoder::Status::NeedMore) return true;
      if (result.status == FrameDecoder::Status::Close) {
        Fail(result.closeCode, result.why);
        return false;
      }
      HandleFrame(result.opcode, result.payload);
    }
    return false;
  }

  // A whole message or a control frame; the decoder has checked the framing rules.
  void HandleFrame(std::uint8_t opcode, std::string_view payload) {
    switch (opcode) {
      case WebSocketFrames::PING:
        if (!closeSent) {
          if (pending.capacity() == 0) pending = server.TakeBuffer();
          WebSocketFrames::Append(pending, WebSocketFrames::PONG, payload);
          Flush();
        }
        return;
      case WebSocketFrames::CLOSE:
        // The peer ends it: answer its close (unless ours went already) and cut the socket.
        if (!closeSent) {
          closeSent = true;
          if (pending.capacity() == 0) pending = server.TakeBuffer();
          const std::uint16_t code = WebSocketFrames::CloseCode(payload);
          WebSocketFrames::AppendClose(pending, code == 1005 ? 1000 : code);
          WriteNow();
        }
        return End(closeReason ? "closed" : "closed by the client");
      case WebSocketFrames::TEXT:
      case WebSocketFrames::BINARY:
        return Deliver(payload, opcode == WebSocketFrames::TEXT);
      default:  // a pong
        return;
    }
  }

  void Deliver(std::string_view frame, bool isText) {
    // Frames after the service began to close are not read.
    if (closeReason || closeSent) return;
    // A text message that is not UTF-8 ends the connection, as WebSocket requires; checked
    // here, once per whole message, nothing the service relays to an opponent can carry bytes
    // the opponent's client would have to fail its own connection on.
    if (isText && !Utf8Text::IsValid(frame)) return Fail(CLOSE_NOT_UTF8, "text message not valid UTF-8");
    const std::uint64_t movesBefore = server.service->Counters().movesRelayed;
    const auto readAt = Clock::now();
    server.service->Receive(id, frame, isText);
    server.FlushAll();
    if (server.service->Counters().movesRelayed != movesBefore) server.relayLatency.Observe(Clock::now() - readAt);
  }

  // A peer that broke the framing gets a close with the reason's code, and is cut off.
  void Fail(std::uint16_t code, const std::string& why) {
    if (closed) return;
    if (!closeSent) {
      closeSent = true;
      pending.clear();
      if (pending.capacity() == 0) pending = server.TakeBuffer();
      WebSocketFrames::AppendClose(pending, code);
      WriteNow();
    }
    End(why);
  }

  // Sends what is queued as far as the socket takes it at once, without waiting (for a last
  // frame before the socket is cut).
  void WriteNow() {
    beast::error_code ignored;
    if (!waitingToWrite && !pending.empty()) socket.send(net::buffer(pending), 0, ignored);
  }

  void Write() {
    beast::error_code error;
    const std::size_t sent = socket.send(net::buffer(pending), 0, error);
    if (error && error != net::error::would_block) {
      // A peer that reset or vanished will never take the rest: waiting to write again would
      // keep its socket open for good.
      return End("write failed: " + error.message());
    }
    pending.erase(0, error ? 0 : sent);
    if (pending.empty()) return server.GiveBack(pending);
    waitingToWrite = true;
    socket.async_wait(tcp::socket::wait_write, [self = shared_from_this()](beast::error_code error) {
      self->waitingToWrite = false;
      if (self->closed) return;
      if (error) return self->End("write failed: " + error.message());
      self->Flush();
    });
  }

  Impl& server;
  SessionId id;
  std::size_t slot;
  tcp::socket socket;
  std::unique_ptr<Handshake> handshake;
  // Big enough for a move with its frame header; larger or many frames go through the
  // server's scratch buffer.
  std::array<char, 384> inbox;
  std::string pending;  // frames queued, encoded, not yet written
  FrameDecoder decoder;
  std::optional<CloseReason> closeReason;
  bool accepted = false;
  bool waitingToWrite = false;
  bool closeSent = false;
  bool closed = false;
  bool pingSent = false;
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
  // Room for the largest message a client may send, and more to read ahead: such a message
  // usually arrives in one read and is handled where it lies.
  readScratch.resize(settings.maxFrameBytes + 64 * 1024);
  service = std::make_unique<RoomService>(settings, *this, log);
  if (!settings.redisAddress.empty()) {
    const std::string address = settings.publicAddress.empty()
                                    ? settings.listenAddress + ":" + std::to_string(port.load())
                                    : settings.publicAddress;
    auto onLoop = [this](std::function<void()> work) {
      net::post(ioc, [this, work = std::move(work)] {
        if (stopping) return;
        work();
        FlushAll();
      });
    };
    directory = std::make_unique<RedisDirectory>(settings.redisAddress, settings.nodeId, address, onLoop, log);
    service->UseDirectory(*directory);
    directory->Start([this] { return service->OpenListings(); });
    Log("node " + std::to_string(settings.nodeId) + " at " + address + " lists its rooms in Redis at " +
        settings.redisAddress);
  }
  Log("listening on " + settings.listenAddress + ":" + std::to_string(port.load()));
  Accept();
  Tick();
  CheckAlive();
  return true;
}

NodeStatus RoomServer::Impl::Status() const {
  NodeStatus status;
  status.serving = acceptor.is_open() && !stopping;
  status.connections = sessions.size();
  if (service) {
    status.roomsPlaying = service->PlayingCount();
    status.roomsOpen = service->RoomCount() - status.roomsPlaying;
    status.counters = &service->Counters();
  }
  status.relayLatency = &relayLatency;
  if (directory) status.directory = directory->Status();
  return status;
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
  // Ten times a second: a turn ends within its grace, a player away loses on time.
  tickTimer.expires_after(std::chrono::milliseconds(100));
  tickTimer.async_wait([this](beast::error_code error) {
    if (error || stopping) return;
    service->Tick();
    FlushAll();
    roomCount = service->RoomCount();
    Tick();
  });
}

void RoomServer::Impl::CheckAlive() {
  // Every connection is looked at once each half ping interval, but a slice at a time: one
  // burst of pings to thousands of silent connections would hold up every move behind it.
  aliveTimer.expires_after(SWEEP_STEP);
  aliveTimer.async_wait([this](beast::error_code error) {
    if (error || stopping) return;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep interval = Clock::duration(std::chrono::milliseconds(settings.pingIntervalMs)).count();
    const auto steps = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::chrono::milliseconds(settings.pingIntervalMs / 2) / SWEEP_STEP));
    const std::size_t slice = (heardAt.size() + steps - 1) / steps;
    // Session::CheckAlive may end a session, which frees its slot but leaves the array as it
    // is, so the walk stays valid.
    for (std::size_t i = 0; i < slice && !heardAt.empty(); ++i) {
      const std::size_t slot = sweepCursor++ % heardAt.size();
      if (slotOwners[slot] && now - heardAt[slot] > interval) {
        slotOwners[slot]->CheckAlive(Clock::duration(now - heardAt[slot]));
      }
    }
    CheckAlive();
  });
}

void RoomServer::Impl::FlushAll() {
  // A flush may end a session and so queue more (the room hears that its user left); the
  // outer loop takes those too.
  if (inFlush) return;
  inFlush = true;
  while (!dirty.empty()) {
    flushing.swap(dirty);
    for (auto& session : flushing) session->Flush();
    flushing.clear();
  }
  inFlush = false;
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
