// The only file of the client that includes Boost.Beast and Asio (they compile slowly).
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "rooms/client/RoomClient.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "rooms/client/ServerMessageReader.h"
#include "rooms/protocol/ConnectSignature.h"
#include "rooms/protocol/RequestWriter.h"

namespace horde::rooms {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Stream = websocket::stream<beast::tcp_stream>;

std::int64_t WallClockSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The kind stays at its default, Reply, so the game receives a locally made answer in the same
// form as one from the service.
ClientEvent FailedReply(std::uint64_t id, const std::string& op, ResultCode code) {
  ClientEvent event;
  event.op = op;
  event.requestId = id;
  event.code = code;
  return event;
}

}  // namespace

// Everything below runs on the network thread, except the three entry points that post to it
// (Request) or lock the event queue (Push, Poll).
class RoomClient::Impl {
 public:
  // The thread starts in the body rather than in the initializer list because it is declared
  // before the resolver, the stream and the queue, which its handlers use; here they are all
  // constructed.
  explicit Impl(RoomClientSettings settings)
      : settings(std::move(settings)), work(net::make_work_guard(ioc)), resolver(ioc) {
    thread = std::thread([this] { ioc.run(); });
  }

  ~Impl() {
    // stop() makes run() return without executing the handlers still waiting, so requests
    // unanswered at this point get no event. The join must come before the members are destroyed,
    // as the network thread uses them until its last handler ends.
    ioc.stop();
    thread.join();
  }

  /// Takes the next request id, writes the request with it and queues it for sending.
  template <typename Writer>
  std::uint64_t Request(std::string op, Writer write) {
    const std::uint64_t id = nextId++;
    // The writer runs here, on the calling thread and before Request returns, which is why the
    // callers' lambdas may capture their arguments by reference.
    std::string text = write(id);
    // Posting hands the request to the network thread, so state and queue need no lock. The
    // strings are moved into the handler because it may run after this call has returned.
    net::post(ioc, [this, id, op = std::move(op), text = std::move(text)]() mutable {
      Enqueue({id, std::move(op), std::move(text)});
    });
    return id;
  }

  void Push(ClientEvent event) {
    std::lock_guard lock(eventsMutex);
    events.push_back(std::move(event));
  }

  std::vector<ClientEvent> Poll() {
    std::lock_guard lock(eventsMutex);
    // Swapping in an empty vector hands out each event once, in the order pushed, and holds the
    // lock only briefly.
    return std::exchange(events, {});
  }

  // The order matters: the context is destroyed last, after the streams its pending
  // handlers may still hold.
  net::io_context ioc;
  // Read by calling threads in Connect and by the network thread, without a lock, so it must not
  // change after construction.
  RoomClientSettings settings;
  // Turns true on the successful reply to "connect", not when the socket opens, and false again in
  // Fail.
  std::atomic<bool> connected{false};
  std::atomic<std::uint64_t> nextId{1};

 private:
  struct Outgoing {
    std::uint64_t id;
    std::string op;
    std::string text;
  };
  enum class State { Closed, Opening, Open };

  // Only "connect" may open a connection; without one, a disconnect has nothing to do and
  // succeeds, and other requests fail at once. Requests made while it opens wait in the queue. For
  // example, Connect followed directly by GetRoomsInRange queues ids 1 and 2, and both go out in
  // that order after the hello, without waiting for the connect reply in between.
  void Enqueue(Outgoing request) {
    if (state == State::Closed) {
      if (request.op == "disconnect") return Push(FailedReply(request.id, request.op, ResultCode::Success));
      if (request.op != "connect") {
        return Push(FailedReply(request.id, request.op, ResultCode::ConnectionFailed));
      }
      Open();
    }
    // Marked before the request is sent, so that the end of the connection that follows is not
    // reported as ConnectionLost.
    if (request.op == "disconnect") disconnecting = true;
    queue.push_back(std::move(request));
    // In the other cases a later step sends the request: the hello handler in Read, or the handler
    // of the write now running.
    if (state == State::Open && !writing && !awaitingHello) {
      AgreeOnProtocol();
      Write();
    }
  }

  void Open() {
    state = State::Opening;
    const auto generation = ++streamGeneration;
    stream = std::make_shared<Stream>(ioc);
    buffer.clear();
    resolver.async_resolve(settings.host, std::to_string(settings.port),
                           [this, generation](beast::error_code error, tcp::resolver::results_type results) {
                             if (generation != streamGeneration) return;
                             if (error) return Fail();
                             auto& tcpStream = beast::get_lowest_layer(*stream);
                             // Set after the name lookup, so this limit covers the TCP connect
                             // alone. The handshake gets the same limit anew: with 5000 ms, each
                             // of the two steps may take up to five seconds.
                             tcpStream.expires_after(std::chrono::milliseconds(settings.connectTimeoutMs));
                             tcpStream.async_connect(results,
                                                     [this, generation](beast::error_code error, const tcp::endpoint&) {
                                                       if (generation != streamGeneration) return;
                                                       if (error) return Fail();
                                                       OnTcpConnected(generation);
                                                     });
                           });
  }

  void OnTcpConnected(std::uint64_t generation) {
    auto& tcpStream = beast::get_lowest_layer(*stream);
    // The websocket stream has its own timeouts, set below; the TCP stream's timer must be off or
    // it would cut the connection later.
    tcpStream.expires_never();
    beast::error_code ignored;
    tcpStream.socket().set_option(tcp::no_delay(true), ignored);
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = std::chrono::milliseconds(settings.connectTimeoutMs);
    stream->set_option(timeouts);
    stream->async_handshake(settings.host + ":" + std::to_string(settings.port), "/",
                            [this, generation](beast::error_code error) {
                              if (generation != streamGeneration) return;
                              if (error) return Fail();
                              state = State::Open;
                              // Nothing is sent before the hello says which versions it speaks.
                              awaitingHello = true;
                              agreedProtocol = 0;
                              Read(generation);
                            });
  }

  void Read(std::uint64_t generation) {
    // The handler keeps its own reference to the stream because Open may replace the member while
    // an old read is still to be completed.
    stream->async_read(buffer, [this, generation, keep = stream](beast::error_code error, std::size_t) {
      if (generation != streamGeneration) return;
      if (error) {
        // Pushed before Fail runs, so the game sees ConnectionLost ahead of the failed replies for
        // requests still queued.
        if (!disconnecting) {
          ClientEvent lost;
          lost.kind = ClientEventKind::ConnectionLost;
          lost.code = ResultCode::ConnectionFailed;
          Push(std::move(lost));
        }
        return Fail();
      }
      const auto data = buffer.cdata();
      const std::string_view frame(static_cast<const char*>(data.data()), data.size());
      // The first frame of each connection is taken as the hello. It settles the protocol,
      // produces no event, and releases the queue that Enqueue has been holding back.
      if (awaitingHello) {
        awaitingHello = false;
        agreedProtocol = ServerMessageReader::AgreedProtocol(frame, settings.protocol);
        buffer.consume(buffer.size());
        AgreeOnProtocol();
        Read(generation);
        if (!queue.empty() && !writing) Write();
        return;
      }
      // The frame is only a view into the buffer, so it must be read before consume() discards the
      // bytes. A frame that yields no event is dropped and reading goes on.
      auto event = ServerMessageReader::Read(frame);
      buffer.consume(buffer.size());
      if (event) {
        if (event->kind == ClientEventKind::Reply && event->op == "connect" && event->IsSuccess()) {
          connected = true;
        }
        Push(std::move(*event));
      }
      Read(generation);
    });
  }

  // Beast allows one pending write per stream, so the writing flag keeps others out and the
  // completion handler starts the next write until the queue is empty.
  void Write() {
    writing = true;
    const auto generation = streamGeneration;
    stream->text(true);
    stream->async_write(net::buffer(queue.front().text),
                        [this, generation, keep = stream](beast::error_code error, std::size_t) {
                          if (generation != streamGeneration) return;
                          writing = false;
                          // The request stays at the front until now because the write reads its
                          // text from there.
                          queue.erase(queue.begin());
                          // A failed write also ends the pending read, which cleans up.
                          if (!error && !queue.empty()) Write();
                        });
  }

  // A connect waiting to be sent names the agreed version (the signature does not cover it). A
  // service that shares no version with this client is asked with the client's own, and
  // refuses it with UnsupportedProtocol.
  void AgreeOnProtocol() {
    // Zero means no hello has arrived on this connection or no version is shared; the request then
    // keeps the version it was written with.
    if (agreedProtocol == 0) return;
    for (auto& request : queue) {
      if (request.op != "connect") continue;
      nlohmann::json connect = nlohmann::json::parse(request.text, nullptr, false);
      // With settings.protocol 3 and an agreed version of 2, the queued text changes from 3 to 2.
      // Text that already names the agreed version is left as it is, and text that does not parse
      // to an object is skipped.
      if (!connect.is_object() || connect.value("protocol", 0) == agreedProtocol) continue;
      connect["protocol"] = agreedProtocol.load();
      request.text = connect.dump();
    }
  }

  // The connection is gone or never came: unsent requests are answered as failed.
  void Fail() {
    // Handlers of the old stream still complete after the close below. The new number makes them
    // return early, so they cannot touch the state of a later connection. This is also why writing
    // is reset here: the write's own handler no longer does it.
    ++streamGeneration;
    state = State::Closed;
    connected = false;
    writing = false;
    // A request whose write has not completed is still in the queue and is answered here too. One
    // already written is gone from it and gets no reply from this loop.
    for (const auto& request : queue) {
      const bool disconnect = request.op == "disconnect";
      Push(FailedReply(request.id, request.op, disconnect ? ResultCode::Success : ResultCode::ConnectionFailed));
    }
    queue.clear();
    disconnecting = false;
    if (stream) {
      beast::error_code ignored;
      beast::get_lowest_layer(*stream).socket().close(ignored);
    }
  }

  // Keeps run() from returning while there is no connection and so nothing else to wait for.
  net::executor_work_guard<net::io_context::executor_type> work;
  std::thread thread;
  tcp::resolver resolver;
  std::shared_ptr<Stream> stream;
  // Identifies the current connection attempt. Each handler remembers the number it was started
  // with and does nothing once the number has moved on.
  std::uint64_t streamGeneration = 0;
  beast::flat_buffer buffer;
  State state = State::Closed;
  std::vector<Outgoing> queue;  // front is being written once open
  bool writing = false;
  bool disconnecting = false;
  bool awaitingHello = false;

 public:
  // Atomic because Protocol() reads it from outside the network thread. It keeps its value after a
  // connection ends, until the next handshake sets it to 0.
  std::atomic<int> agreedProtocol{0};

 private:
  std::mutex eventsMutex;
  std::vector<ClientEvent> events;
};

RoomClient::RoomClient(RoomClientSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}

RoomClient::~RoomClient() = default;

std::uint64_t RoomClient::Connect(const std::string& user) {
  // The op given to Request must match the one in the message: Enqueue and AgreeOnProtocol go by
  // this tag to recognise a connect.
  return impl->Request("connect", [&](std::uint64_t id) {
    const auto& settings = impl->settings;
    // The time and the random value are fixed when Connect is called, not when the request is sent
    // after the hello.
    return RequestWriter::Connect(id, user, settings.appKey, settings.secretKey, WallClockSeconds(),
                                  ConnectSignature::RandomHex(16), settings.protocol);
  });
}

std::uint64_t RoomClient::GetRoomsInRange(int minUsers, int maxUsers) {
  return impl->Request("getRooms", [&](std::uint64_t id) { return RequestWriter::GetRooms(id, minUsers, maxUsers); });
}

std::uint64_t RoomClient::CreateTurnRoom(const std::string& name, const std::string& owner, int maxUsers,
                                         const nlohmann::json& properties, int turnTime) {
  return impl->Request("createRoom", [&](std::uint64_t id) {
    return RequestWriter::CreateRoom(id, name, owner, maxUsers, properties, turnTime);
  });
}

std::uint64_t RoomClient::UpdateRoomProperties(const std::string& roomId, const nlohmann::json& set,
                                               const std::vector<std::string>& remove) {
  return impl->Request("updateProperties",
                       [&](std::uint64_t id) { return RequestWriter::UpdateProperties(id, roomId, set, remove); });
}

std::uint64_t RoomClient::SendMove(const std::string& roomId, const std::string& move) {
  return impl->Request("sendMove", [&](std::uint64_t id) { return RequestWriter::SendMove(id, roomId, move); });
}

// Takes its place behind the requests already queued, so those are written first.
std::uint64_t RoomClient::Disconnect() {
  return impl->Request("disconnect", [](std::uint64_t id) { return RequestWriter::Disconnect(id); });
}

std::uint64_t RoomClient::ForRoom(const char* op, const std::string& roomId) {
  return impl->Request(op, [&](std::uint64_t id) { return RequestWriter::ForRoom(id, op, roomId); });
}

std::uint64_t RoomClient::GetLiveRoomInfo(const std::string& roomId) { return ForRoom("getRoomInfo", roomId); }
std::uint64_t RoomClient::JoinRoom(const std::string& roomId) { return ForRoom("joinRoom", roomId); }
std::uint64_t RoomClient::SubscribeRoom(const std::string& roomId) { return ForRoom("subscribeRoom", roomId); }
std::uint64_t RoomClient::UnsubscribeRoom(const std::string& roomId) { return ForRoom("unsubscribeRoom", roomId); }
std::uint64_t RoomClient::StartGame(const std::string& roomId) { return ForRoom("startGame", roomId); }
std::uint64_t RoomClient::StopGame(const std::string& roomId) { return ForRoom("stopGame", roomId); }
std::uint64_t RoomClient::LeaveRoom(const std::string& roomId) { return ForRoom("leaveRoom", roomId); }

// Does not wait: the result is empty when nothing has arrived since the last call.
std::vector<ClientEvent> RoomClient::Poll() { return impl->Poll(); }

bool RoomClient::IsConnected() const { return impl->connected; }

int RoomClient::Protocol() const { return impl->agreedProtocol; }

}  // namespace horde::rooms
