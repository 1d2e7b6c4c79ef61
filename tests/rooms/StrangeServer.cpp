/*
 * Runs a loopback listener of one chosen kind on its own thread. The constructor queues the first
 * accept, except for Silent, before that thread starts running the handlers. Each accepted socket
 * is handed to the branch of its kind, then the next accept is queued. One thread runs all
 * handlers, so they share the members without a lock.
 */
#include "StrangeServer.h"

#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace horde::rooms::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

struct StrangeServer::Impl {
  explicit Impl(Kind kind) : kind(kind), acceptor(ioc, {net::ip::address_v4::loopback(), 0}) {
    // A silent server listens but never accepts: the system completes the connections.
    if (kind != Kind::Silent) Accept();
    thread = std::thread([this] { ioc.run(); });
  }
  ~Impl() {
    // The thread is joined before the members go, since its handlers reach them through this.
    // Stopping abandons the accept still pending, which would otherwise keep run() busy.
    work.reset();
    ioc.stop();
    thread.join();
  }

  void Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      if (error) return;
      if (kind == Kind::Http) AnswerHttp(std::make_shared<tcp::socket>(std::move(socket)));
      if (kind == Kind::WebSocketWithoutHello) {
        auto stream = std::make_shared<beast::websocket::stream<tcp::socket>>(std::move(socket));
        // The handshake handler holds no reference, so without this one the stream would be
        // destroyed when the accept handler returns.
        streams.push_back(stream);
        stream->async_accept([](beast::error_code) {});
      }
      Accept();
    });
  }

  void AnswerHttp(std::shared_ptr<tcp::socket> socket) {
    auto buffer = std::make_shared<beast::flat_buffer>();
    auto request = std::make_shared<http::request<http::string_body>>();
    http::async_read(*socket, *buffer, *request, [socket, buffer, request](beast::error_code error, std::size_t) {
      if (error) return;
      auto response = std::make_shared<http::response<http::string_body>>(http::status::not_found, 11);
      response->body() = "no such page";
      // Sets Content-Length from the body, 12 here, so it must follow the body's assignment.
      response->prepare_payload();
      http::async_write(*socket, *response, [socket, response](beast::error_code, std::size_t) {
        beast::error_code ignored;
        socket->shutdown(tcp::socket::shutdown_both, ignored);
      });
    });
  }

  Kind kind;
  net::io_context ioc;
  // For Silent nothing is queued, and run() would return at once without this guard.
  net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(ioc);
  tcp::acceptor acceptor;
  std::vector<std::shared_ptr<beast::websocket::stream<tcp::socket>>> streams;
  std::thread thread;
};

StrangeServer::StrangeServer(Kind kind) : impl(std::make_unique<Impl>(kind)) {}
StrangeServer::~StrangeServer() = default;
std::uint16_t StrangeServer::Port() const { return impl->acceptor.local_endpoint().port(); }

std::uint16_t ClosedPort() {
  net::io_context ioc;
  tcp::acceptor acceptor(ioc, {net::ip::address_v4::loopback(), 0});
  return acceptor.local_endpoint().port();
}

}  // namespace horde::rooms::test
