/*
 * Runs one WebSocket connection on the test's own thread: frames move only while a member runs the
 * io_context. StartRead keeps one read pending, and its handler stores each frame twice, as raw
 * text in received and as parsed JSON in backlog. Take runs that handler until a queued frame
 * satisfies a predicate. The members that wait for a reply, an event or the close differ only in
 * the predicate they pass, so a frame that one of them passes over stays queued for a later call.
 */
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include "WsTestClient.h"

#include <algorithm>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace horde::rooms::test {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct WsTestClient::Net {
  asio::io_context ioc;
  // Built from ioc, so ioc must be declared first; it then also outlives the stream on
  // destruction.
  websocket::stream<tcp::socket> ws{ioc};
  beast::flat_buffer buffer;
};

WsTestClient::WsTestClient(std::uint16_t port) : net(std::make_unique<Net>()) {
  net->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  net->ws.handshake("127.0.0.1:" + std::to_string(port), "/");
  StartRead();
  hello = Take([](const json& frame) { return frame.value("event", "") == "hello"; }, 10s);
}

WsTestClient::~WsTestClient() {
  beast::error_code ignored;
  net->ws.next_layer().close(ignored);
}

void WsTestClient::StartRead() {
  net->ws.async_read(net->buffer, [this](beast::error_code error, std::size_t) {
    if (error) {
      closed = true;
      // Holds the code of the peer's close frame, or 0 when the connection dropped without one. No
      // new read is started after an error, so closed stays true.
      closeCode = net->ws.reason().code;
      return;
    }
    received.push_back(beast::buffers_to_string(net->buffer.data()));
    // The false turns exceptions off: text that is not JSON becomes a discarded value instead of
    // throwing out of the handler.
    backlog.push_back(json::parse(received.back(), nullptr, false));
    net->buffer.consume(net->buffer.size());
    StartRead();
  });
}

void WsTestClient::Write(const std::string& data, bool text) {
  bool done = false;
  net->ws.text(text);
  net->ws.async_write(asio::buffer(data), [&](beast::error_code, std::size_t) { done = true; });
  // A context that ran out of work stays stopped until restarted, and run_one_for would return at
  // once.
  net->ioc.restart();
  while (!done && net->ioc.run_one_for(10s)) {
  }
}

void WsTestClient::SendText(const std::string& text) { Write(text, true); }
void WsTestClient::SendBinary(const std::string& bytes) { Write(bytes, false); }

json WsTestClient::Take(const std::function<bool(const json&)>& pick, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The backlog is searched before the deadline and closed are looked at, so a frame that has
    // already arrived is still found after the connection closes. The oldest match wins.
    for (auto it = backlog.begin(); it != backlog.end(); ++it) {
      if (pick(*it)) {
        json frame = std::move(*it);
        backlog.erase(it);
        return frame;
      }
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (closed || left <= std::chrono::steady_clock::duration::zero()) return nullptr;
    net->ioc.restart();
    net->ioc.run_one_for(left);
  }
}

json WsTestClient::Request(json request, std::chrono::milliseconds timeout) {
  if (!request.contains("id")) request["id"] = nextId++;
  const json id = request["id"];
  SendText(request.dump());
  return Take(
      [&](const json& frame) { return frame.contains("reply") && frame.contains("id") && frame.at("id") == id; },
      timeout);
}

json WsTestClient::NextReply(std::chrono::milliseconds timeout) {
  return Take([](const json& frame) { return frame.contains("reply"); }, timeout);
}

json WsTestClient::NextEvent(const std::string& event, std::chrono::milliseconds timeout) {
  return Take([&](const json& frame) { return frame.value("event", "") == event; }, timeout);
}

json WsTestClient::NextEventOf(const std::vector<std::string>& events, std::chrono::milliseconds timeout) {
  return Take(
      [&](const json& frame) {
        return frame.contains("event") &&
               std::find(events.begin(), events.end(), frame.value("event", "")) != events.end();
      },
      timeout);
}

bool WsTestClient::NoEventWithin(std::chrono::milliseconds time) {
  return Take([](const json& frame) { return frame.contains("event"); }, time).is_null();
}

int WsTestClient::WaitClosed(std::chrono::milliseconds timeout) {
  // Matches nothing, so Take returns only on close or timeout and the backlog stays as it was.
  Take([](const json&) { return false; }, timeout);
  return closed ? closeCode : -1;
}

}  // namespace horde::rooms::test
