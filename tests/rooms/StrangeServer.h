// Servers on 127.0.0.1 that a room client may meet at the settings' address by mistake: a
// listener that never answers, a web server, a WebSocket server that is no room service; and
// a port where nothing listens. Each lives as long as its object.
#pragma once

#include <cstdint>
#include <memory>

namespace horde::rooms::test {

class StrangeServer {
 public:
  enum class Kind {
    Silent,                 ///< takes connections (the system's backlog) and never reads or writes
    Http,                   ///< answers every request with "HTTP/1.1 404 Not Found"
    WebSocketWithoutHello,  ///< completes the WebSocket handshake, then says nothing
  };

  explicit StrangeServer(Kind kind);
  ~StrangeServer();
  StrangeServer(const StrangeServer&) = delete;
  StrangeServer& operator=(const StrangeServer&) = delete;

  std::uint16_t Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

/// A port of 127.0.0.1 where nothing listens: one the system gave a socket that is closed again.
std::uint16_t ClosedPort();

}  // namespace horde::rooms::test
