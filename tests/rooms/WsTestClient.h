// A bare WebSocket client for the room service tests: it sends any text (or binary) frame,
// keeps notifications apart from replies, and can stop answering pings to play a dead peer.
// Only WsTestClient.cpp includes Beast.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace horde::rooms::test {

using namespace std::chrono_literals;
using nlohmann::json;

class WsTestClient {
 public:
  /// Opens a WebSocket to 127.0.0.1:port and waits for the service's hello.
  explicit WsTestClient(std::uint16_t port);
  ~WsTestClient();

  /// The hello frame the service opened with (null when none came).
  const json& Hello() const { return hello; }

  void SendText(const std::string& text);
  void SendBinary(const std::string& bytes);

  /// Sends a request (an "id" is added when it has none) and waits for its reply; the
  /// notifications read meanwhile are kept for NextEvent. Null when no reply came in time.
  json Request(json request, std::chrono::milliseconds timeout = 10s);
  /// The code of Request's reply, or -1 when none came.
  int Code(json request) { return Request(std::move(request)).value("code", -1); }
  /// The next reply of any id (for frames that are not requests); null when none came.
  json NextReply(std::chrono::milliseconds timeout = 10s);
  /// The next notification named event; null when none came in time.
  json NextEvent(const std::string& event, std::chrono::milliseconds timeout = 10s);
  /// The next notification named any of events; null when none came in time.
  json NextEventOf(const std::vector<std::string>& events, std::chrono::milliseconds timeout = 10s);
  /// True when no notification at all arrives within the time.
  bool NoEventWithin(std::chrono::milliseconds time);

  /// Waits for the service to close the connection; its close code, or -1 if it stayed open.
  int WaitClosed(std::chrono::milliseconds timeout = 10s);
  bool IsClosed() const { return closed; }

  /// Every frame received so far, as the service wrote it, the hello first.
  const std::vector<std::string>& Received() const { return received; }

 private:
  // Runs the network until a frame matching pick is in the backlog; takes it out.
  json Take(const std::function<bool(const json&)>& pick, std::chrono::milliseconds timeout);
  void StartRead();
  void Write(const std::string& data, bool text);

  struct Net;
  std::unique_ptr<Net> net;
  std::deque<json> backlog;
  std::vector<std::string> received;
  json hello;
  std::uint64_t nextId = 1;
  bool closed = false;
  int closeCode = -1;
};

}  // namespace horde::rooms::test
