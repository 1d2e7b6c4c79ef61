// The only file of the client that includes Boost.Beast and Asio (they compile slowly).
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "rooms/client/RoomClient.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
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

// How long a client that is destroyed while its disconnect is on the way waits for it.
constexpr auto DISCONNECT_GRACE = std::chrono::milliseconds(500);
// The pauses between tries to get back into a fair match: doubling from the first to the last.
constexpr auto FIRST_COME_BACK_PAUSE = std::chrono::milliseconds(250);
constexpr auto LONGEST_COME_BACK_PAUSE = std::chrono::milliseconds(2000);

ClientEvent FailedReply(std::uint64_t id, const std::string& op, ResultCode code, const std::string& reason = "") {
  ClientEvent event;
  event.op = op;
  event.requestId = id;
  event.code = code;
  if (code == ResultCode::ConnectionFailed) event.reason = reason;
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
    // A disconnect asked for just before the end still reaches the service, which then tells
    // the rooms that the user left rather than that its connection was lost. The wait ends
    // with the service's close, or after DISCONNECT_GRACE.
    if (disconnectAsked) {
      std::promise<void> ended;
      auto waited = ended.get_future();
      net::post(ioc, [this, &ended] {
        if (state == State::Closed)
          ended.set_value();
        else
          connectionEnded = &ended;
      });
      waited.wait_for(DISCONNECT_GRACE);
    }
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
  RoomClientSettings settings;
  std::atomic<bool> connected{false};
  std::atomic<std::uint64_t> nextId{1};
  std::atomic<bool> disconnectAsked{false};
  // The number of this side's last move in the running fair match.
  std::atomic<std::uint64_t> moveSeq{0};

 private:
  struct Outgoing {
    std::uint64_t id;
    std::string op;
    std::string text;
  };
  enum class State { Closed, Opening, Open };

  void Enqueue(Outgoing request) {
    // On the way back into a match requests wait for the seat.
    if (comingBack) {
      if (request.op == "disconnect") {
        // The player goes for good: nothing to come back for (the service's grace decides).
        comingBack = false;
        comeBackTimer.cancel();
        seat.playing = false;
        Fail("the player left while the connection was being restored");
        return Push(FailedReply(request.id, request.op, ResultCode::Success));
      }
      return queue.push_back(std::move(request));
    }
    if (state == State::Closed) {
      if (request.op == "disconnect") return Push(FailedReply(request.id, request.op, ResultCode::Success));
      if (request.op != "connect") {
        return Push(FailedReply(request.id, request.op, ResultCode::ConnectionFailed,
                                lastFailure.empty() ? "not connected" : lastFailure));
      }
      Open();
    }
    if (request.op == "disconnect") disconnecting = true;
    queue.push_back(std::move(request));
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
                             if (error) return Fail("cannot find the host " + settings.host + ": " + error.message());
                             auto& tcpStream = beast::get_lowest_layer(*stream);
                             tcpStream.expires_after(std::chrono::milliseconds(settings.connectTimeoutMs));
                             tcpStream.async_connect(results,
                                                     [this, generation](beast::error_code error, const tcp::endpoint&) {
                                                       if (generation != streamGeneration) return;
                                                       if (error) return Fail(ConnectFailure(error));
                                                       OnTcpConnected(generation);
                                                     });
                           });
  }

  void OnTcpConnected(std::uint64_t generation) {
    auto& tcpStream = beast::get_lowest_layer(*stream);
    tcpStream.expires_never();
    beast::error_code ignored;
    tcpStream.socket().set_option(tcp::no_delay(true), ignored);
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = std::chrono::milliseconds(settings.connectTimeoutMs);
    // Without it a connection cut without a FIN (a pulled cable, a frozen router) would look
    // like a long wait for the opponent's move, for ever.
    timeouts.idle_timeout = std::chrono::milliseconds(settings.idleTimeoutMs);
    timeouts.keep_alive_pings = true;
    stream->set_option(timeouts);
    auto response = std::make_shared<websocket::response_type>();
    stream->async_handshake(*response, settings.host + ":" + std::to_string(settings.port), "/",
                            [this, generation, response](beast::error_code error) {
                              if (generation != streamGeneration) return;
                              if (error) return Fail(HandshakeFailure(error, *response));
                              state = State::Open;
                              // Nothing is sent before the hello says which versions it speaks
                              // (on the way back into a match: before the resume).
                              awaitingHello = true;
                              agreedProtocol = 0;
                              AwaitHello(generation);
                              Read(generation);
                            });
  }

  // A WebSocket server that is not a room service never says hello: the connect would wait
  // for it for ever.
  void AwaitHello(std::uint64_t generation) {
    helloTimer.expires_after(std::chrono::milliseconds(settings.connectTimeoutMs));
    helloTimer.async_wait([this, generation](beast::error_code error) {
      if (error || generation != streamGeneration || !awaitingHello) return;
      Fail(Where() + " speaks WebSocket but sent no hello within " + Seconds() + ": not a room service");
    });
  }

  std::string Where() const { return settings.host + ":" + std::to_string(settings.port); }
  std::string Seconds() const {
    const int ms = settings.connectTimeoutMs;
    return ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s";
  }

  std::string ConnectFailure(const beast::error_code& error) const {
    if (error == net::error::connection_refused) return "connection refused by " + Where();
    if (error == beast::error::timeout) return "no answer from " + Where() + " within " + Seconds();
    return "cannot connect to " + Where() + ": " + error.message();
  }

  std::string HandshakeFailure(const beast::error_code& error, const websocket::response_type& response) const {
    if (error == beast::error::timeout)
      return Where() + " took the connection but did not answer the WebSocket handshake within " + Seconds() +
             ": not a room service";
    if (error == websocket::error::upgrade_declined) {
      const std::string reason(response.reason());
      return Where() + " is not a room service: it answered the WebSocket handshake with HTTP " +
             std::to_string(response.result_int()) + (reason.empty() ? "" : " " + Printable(reason));
    }
    if (error == beast::http::error::end_of_stream || error == net::error::eof || error == net::error::connection_reset)
      return Where() + " closed the connection during the WebSocket handshake: not a room service";
    if (error == websocket::condition::handshake_failed ||
        error.category() == beast::http::make_error_code(beast::http::error::bad_version).category())
      return Where() + " is not a room service: its answer to the WebSocket handshake is no upgrade (" +
             error.message() + ")";
    return "the WebSocket handshake with " + Where() + " failed: " + error.message();
  }

  // A peer's words in a message: printable ASCII only, and short.
  static std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 40)) out += c >= 0x20 && c < 0x7f ? c : '?';
    return out;
  }

  std::string LostReason(const beast::error_code& error) const {
    if (error == websocket::error::closed) {
      const auto& close = stream->reason();
      return "the service at " + Where() + " closed the connection (code " + std::to_string(close.code) +
             (close.reason.empty() ? "" : ": " + Printable(std::string(close.reason.c_str()))) + ")";
    }
    if (error == beast::error::timeout) return "the service at " + Where() + " stopped answering";
    return "the connection to " + Where() + " ended: " + error.message();
  }

  void Read(std::uint64_t generation) {
    stream->async_read(buffer, [this, generation, keep = stream](beast::error_code error, std::size_t) {
      if (generation != streamGeneration) return;
      if (error) {
        const std::string reason = LostReason(error);
        const bool serviceStopped =
            error == websocket::error::closed && stream->reason().code == websocket::close_code::going_away;
        if (!disconnecting && !serviceStopped && (comingBack || CanComeBack())) return GoAway(reason);
        if (!disconnecting) {
          ClientEvent lost;
          lost.kind = ClientEventKind::ConnectionLost;
          lost.code = ResultCode::ConnectionFailed;
          lost.reason = reason;
          lost.serviceStopped = serviceStopped;
          Push(std::move(lost));
        }
        return Fail(reason);
      }
      const auto data = buffer.cdata();
      const std::string_view frame(static_cast<const char*>(data.data()), data.size());
      if (awaitingHello) {
        awaitingHello = false;
        helloTimer.cancel();
        agreedProtocol = ServerMessageReader::AgreedProtocol(frame, settings.protocol);
        buffer.consume(buffer.size());
        if (comingBack) AskForTheSeat();
        AgreeOnProtocol();
        Read(generation);
        if (!queue.empty() && !writing) Write();
        return;
      }
      FollowTheSeat(frame);
      auto event = ServerMessageReader::Read(frame);
      if (event && event->kind == ClientEventKind::Reply && Follow(*event, frame)) return;
      if (event && event->kind == ClientEventKind::Reply && event->op == "resume" && event->requestId == resumeId) {
        const std::string answer(frame);
        buffer.consume(buffer.size());
        return TookTheSeat(*event, generation, answer);
      }
      buffer.consume(buffer.size());
      if (event) {
        if (event->kind == ClientEventKind::Reply && event->op == "connect" && event->IsSuccess()) {
          connected = true;
          user = nlohmann::json::parse(frame, nullptr, false).value("user", user);
        }
        if (event->kind == ClientEventKind::Reply && redirectable.erase(event->requestId) && redirectable.empty()) {
          sentSince.clear();
        }
        if (event->kind != ClientEventKind::Reply || !silent.erase(event->requestId)) Push(std::move(*event));
      }
      Read(generation);
    });
  }

  void Write() {
    writing = true;
    if (queue.front().op == "sendMove") lastMove = queue.front();
    const auto generation = streamGeneration;
    stream->text(true);
    stream->async_write(net::buffer(queue.front().text),
                        [this, generation, keep = stream](beast::error_code error, std::size_t) {
                          if (generation != streamGeneration) return;
                          writing = false;
                          if (IsRedirectable(queue.front().op)) redirectable.insert(queue.front().id);
                          if (!redirectable.empty()) sentSince.push_back(queue.front());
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

  static bool IsRedirectable(const std::string& op) { return op == "joinRoom" || op == "getRoomInfo"; }

  // A node of a cluster answers a request about a room of another node with that node's
  // address and a ticket. The client moves there without the game noticing: it connects
  // again as the same user and asks again with the ticket; what it sent after the request,
  // and what waits to be sent, follows. The answer the game gets is the one from the room's
  // node. A request asked again with a ticket is not followed a second time.
  bool Follow(const ClientEvent& reply, std::string_view frame) {
    if (reply.code != ResultCode::Redirected) return false;
    const auto asked = std::find_if(sentSince.begin(), sentSince.end(),
                                    [&](const Outgoing& sent) { return sent.id == reply.requestId; });
    if (!redirectable.count(reply.requestId) || asked == sentSince.end() || user.empty()) return false;
    const nlohmann::json answer = nlohmann::json::parse(frame, nullptr, false);
    nlohmann::json again = nlohmann::json::parse(asked->text, nullptr, false);
    const std::string address = answer.is_object() ? answer.value("address", "") : "";
    std::string host;
    std::uint16_t port = 0;
    if (!again.is_object() || again.contains("ticket") || !SplitAddress(address, host, port)) return false;
    again["ticket"] = answer.value("ticket", "");
    again["expires"] = answer.value("expires", 0);

    std::vector<Outgoing> moved;
    const std::uint64_t connectId = nextId++;
    silent.insert(connectId);
    moved.push_back({connectId, "connect",
                     RequestWriter::Connect(connectId, user, settings.appKey, settings.secretKey, WallClockSeconds(),
                                            ConnectSignature::RandomHex(16), settings.protocol)});
    moved.push_back({reply.requestId, asked->op, again.dump()});
    moved.insert(moved.end(), std::next(asked), sentSince.end());
    moved.insert(moved.end(), queue.begin(), queue.end());
    redirectable.clear();
    sentSince.clear();

    // The old connection ends without a word to the game; the service there sees it close.
    ++streamGeneration;
    writing = false;
    awaitingHello = false;
    helloTimer.cancel();
    if (stream) {
      beast::error_code ignored;
      beast::get_lowest_layer(*stream).socket().close(ignored);
    }
    settings.host = host;
    settings.port = port;
    queue = std::move(moved);
    Open();
    return true;
  }

  // "host:port" with a port of 1 to 65535.
  static bool SplitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    int number = 0;
    const auto [end, error] = std::from_chars(address.data() + colon + 1, address.data() + address.size(), number);
    if (error != std::errc{} || end != address.data() + address.size() || number < 1 || number > 65535) return false;
    host = address.substr(0, colon);
    port = static_cast<std::uint16_t>(number);
    return true;
  }

  // A try to come back failed where it was made: its node may be gone, and another node of
  // the cluster takes the match over. The tries go round the node it was on and the others;
  // true while that round is not over (the next try then need not wait).
  bool TryTheNextNode() {
    if (settings.comeBackThrough.empty()) return false;
    if (nodes.empty()) {
      nodes.push_back(Where());
      nodes.insert(nodes.end(), settings.comeBackThrough.begin(), settings.comeBackThrough.end());
    }
    for (std::size_t tried = 0; tried < nodes.size(); ++tried) {
      nodeIndex = (nodeIndex + 1) % nodes.size();
      if (SplitAddress(nodes[nodeIndex], settings.host, settings.port)) return nodeIndex != 0;
    }
    return false;
  }

  // The connection is gone or never came: unsent requests are answered as failed, with why.
  // On the way back into a match a failed try is followed by the next.
  void Fail(const std::string& reason) {
    if (comingBack) return GoAway(reason);
    if (connectionEnded) std::exchange(connectionEnded, nullptr)->set_value();
    ++streamGeneration;
    state = State::Closed;
    connected = false;
    writing = false;
    awaitingHello = false;
    helloTimer.cancel();
    lastFailure = reason;
    for (const auto& request : queue) {
      const bool disconnect = request.op == "disconnect";
      Push(
          FailedReply(request.id, request.op, disconnect ? ResultCode::Success : ResultCode::ConnectionFailed, reason));
    }
    queue.clear();
    redirectable.clear();
    sentSince.clear();
    disconnecting = false;
    if (stream) {
      beast::error_code ignored;
      beast::get_lowest_layer(*stream).socket().close(ignored);
    }
  }

  // Coming back into a fair match (docs/protocol.md, "Coming back").
  bool CanComeBack() const {
    return settings.comeBackForMs > 0 && seat.playing && !seat.token.empty() && PlaysFair(agreedProtocol);
  }

  // The seat's token, its room, the last event number and whether its match runs, read from
  // the frames as they pass.
  void FollowTheSeat(std::string_view frame) {
    if (frame.find("\"seq\"") == std::string_view::npos && frame.find("\"resumeToken\"") == std::string_view::npos)
      return;
    const nlohmann::json message = nlohmann::json::parse(frame, nullptr, false);
    if (!message.is_object()) return;
    if (message.value("reply", "") == "joinRoom" && message.value("code", -1) == 0 && message.contains("resumeToken")) {
      seat = {message["room"].value("id", ""), message.value("resumeToken", ""), 0, false};
      return;
    }
    // Every resume renews the token: the next way back needs the new one.
    if (message.value("reply", "") == "resume" && message.value("code", -1) == 0 && message.contains("resumeToken")) {
      seat.token = message.value("resumeToken", seat.token);
      return;
    }
    const std::string event = message.value("event", "");
    if (!message.contains("seq") || message.value("roomId", "") != seat.room) return;
    seat.lastSeq = std::max(seat.lastSeq, message.value("seq", std::uint64_t{0}));
    if (event == "matchOpened") {
      seat.playing = true;
      moveSeq = 0;
      lastMove.reset();
    } else if (event == "matchEnded") {
      seat.playing = false;
    }
  }

  // The connection dropped in the middle of a match: the requests wait, a new one is tried.
  void GoAway(const std::string& reason) {
    ++streamGeneration;
    state = State::Closed;
    connected = false;
    writing = false;  // what was being written may not have arrived: it is sent again
    awaitingHello = false;
    helloTimer.cancel();
    if (stream) {
      beast::error_code ignored;
      beast::get_lowest_layer(*stream).socket().close(ignored);
    }
    const bool dropped = !comingBack;  // the drop itself, not a failed try
    if (dropped) {
      comingBack = true;
      pause = FIRST_COME_BACK_PAUSE;
      backBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.comeBackForMs);
    }
    // A node that is gone refuses at once: the next node is tried without a pause, and the
    // pause grows once the round is over.
    const bool onward = !dropped && !sentToNode && TryTheNextNode();
    sentToNode = false;
    lastFailure = reason;
    const auto left = backBy - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      return GiveUp("could not get back into the match within " + std::to_string(settings.comeBackForMs / 1000) +
                    " s: " + reason);
    }
    ClientEvent trying;
    trying.kind = ClientEventKind::Reconnecting;
    trying.roomId = seat.room;
    trying.reason = reason;
    trying.secondsLeft = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
    Push(std::move(trying));
    comeBackTimer.expires_after(onward ? std::chrono::steady_clock::duration::zero()
                                       : std::min<std::chrono::steady_clock::duration>(pause, left));
    if (!onward) pause = std::min<std::chrono::steady_clock::duration>(pause * 2, LONGEST_COME_BACK_PAUSE);
    comeBackTimer.async_wait([this](beast::error_code error) {
      if (!error && comingBack && state == State::Closed) Open();
    });
  }

  // The first request on the new connection takes the seat back; the move last written goes
  // again right after it, in case it was lost with the old connection (the service plays it
  // once).
  void AskForTheSeat() {
    resumeId = nextId++;
    std::vector<Outgoing> first = {
        {resumeId, "resume",
         RequestWriter::ForRoom(resumeId, "resume", seat.room, {{"token", seat.token}, {"lastSeq", seat.lastSeq}})}};
    const bool queued = lastMove && std::any_of(queue.begin(), queue.end(),
                                                [&](const Outgoing& each) { return each.id == lastMove->id; });
    if (lastMove && !queued) first.push_back(*lastMove);
    queue.insert(queue.begin(), first.begin(), first.end());
  }

  void TookTheSeat(const ClientEvent& reply, std::uint64_t generation, std::string_view frame) {
    if (reply.code == ResultCode::Redirected) {
      // Another node of the cluster still holds the match: the next try goes there.
      const nlohmann::json answer = nlohmann::json::parse(frame, nullptr, false);
      if (answer.is_object() && SplitAddress(answer.value("address", ""), settings.host, settings.port)) {
        sentToNode = true;
        return GoAway("the match is held by the node at " + Where());
      }
    }
    if (!reply.IsSuccess()) {
      return GiveUp("the service did not give the seat back (" + std::string(ResultName(reply.code)) + ")");
    }
    comingBack = false;
    connected = true;
    ClientEvent back;
    back.kind = ClientEventKind::Reconnected;
    back.roomId = seat.room;
    Push(std::move(back));
    Read(generation);
  }

  // No way back: the match is lost for this side as for any dropped connection.
  void GiveUp(const std::string& reason) {
    comingBack = false;
    comeBackTimer.cancel();
    seat.playing = false;
    ClientEvent lost;
    lost.kind = ClientEventKind::ConnectionLost;
    lost.code = ResultCode::ConnectionFailed;
    lost.reason = reason;
    Push(std::move(lost));
    Fail(reason);
  }

  net::executor_work_guard<net::io_context::executor_type> work;
  std::thread thread;
  tcp::resolver resolver;
  net::steady_timer helloTimer{ioc};
  // Why the last connection ended or never came; requests made while closed say it.
  std::string lastFailure;
  std::shared_ptr<Stream> stream;
  std::uint64_t streamGeneration = 0;
  beast::flat_buffer buffer;
  State state = State::Closed;
  std::vector<Outgoing> queue;  // front is being written once open
  bool writing = false;
  bool disconnecting = false;
  bool awaitingHello = false;
  // Following a redirect: the connected user, the ids of room requests sent and not yet
  // answered, everything sent from the first of them on, and the replies the game never asked
  // for (the connect made on the new node).
  std::string user;
  std::unordered_set<std::uint64_t> redirectable;
  std::vector<Outgoing> sentSince;
  std::unordered_set<std::uint64_t> silent;
  // Set by the destructor's wait for the end of a connection that is disconnecting.
  std::promise<void>* connectionEnded = nullptr;
  struct Seat {
    std::string room;
    std::string token;
    std::uint64_t lastSeq = 0;
    bool playing = false;
  };
  Seat seat;
  std::optional<Outgoing> lastMove;  // the last move written in the running match
  bool comingBack = false;
  // The addresses a come-back goes round (empty until the first failed try), the one tried
  // last, and whether a node named the next one.
  std::vector<std::string> nodes;
  std::size_t nodeIndex = 0;
  bool sentToNode = false;
  std::uint64_t resumeId = 0;
  std::chrono::steady_clock::time_point backBy;
  std::chrono::steady_clock::duration pause{};
  net::steady_timer comeBackTimer{ioc};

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
  impl->disconnectAsked = false;
  return impl->Request("connect", [&](std::uint64_t id) {
    const auto& settings = impl->settings;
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
  if (PlaysFair(impl->agreedProtocol)) {
    const std::uint64_t seq = ++impl->moveSeq;
    return impl->Request("sendMove", [&](std::uint64_t id) {
      return RequestWriter::ForRoom(id, "sendMove", roomId, {{"move", move}, {"seq", seq}});
    });
  }
  return impl->Request("sendMove", [&](std::uint64_t id) { return RequestWriter::SendMove(id, roomId, move); });
}

std::uint64_t RoomClient::JoinRoom(const std::string& roomId, const std::string& password) {
  return WithFields("joinRoom", roomId, {{"password", password}});
}

std::uint64_t RoomClient::CommitArmy(const std::string& roomId, const std::vector<std::string>& layout,
                                     const std::vector<std::string>& commitments, const std::string& drawCommitment) {
  return WithFields("commitArmy", roomId,
                    {{"layout", layout}, {"commitments", commitments}, {"drawCommitment", drawCommitment}});
}

std::uint64_t RoomClient::OpenPiece(const std::string& roomId, int fight, const std::string& piece,
                                    const std::string& salt, const std::string& draw) {
  return WithFields("openPiece", roomId, {{"fight", fight}, {"piece", piece}, {"salt", salt}, {"draw", draw}});
}

std::uint64_t RoomClient::OpenArmy(const std::string& roomId, const std::string& seed,
                                   const std::vector<std::string>& pieces) {
  return WithFields("openArmy", roomId, {{"seed", seed}, {"pieces", pieces}});
}

std::uint64_t RoomClient::CannotMove(const std::string& roomId) { return ForRoom("cannotMove", roomId); }

std::uint64_t RoomClient::WithFields(const char* op, const std::string& roomId, const nlohmann::json& fields) {
  return impl->Request(op, [&](std::uint64_t id) { return RequestWriter::ForRoom(id, op, roomId, fields); });
}

std::uint64_t RoomClient::Disconnect() {
  impl->disconnectAsked = true;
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
