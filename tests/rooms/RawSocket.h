// A WebSocket client made by hand on a plain socket, for the tests that misbehave below the
// level a WebSocket library allows: many frames in one write, a reset in the middle of the
// replies, a half-closed or a never-reading connection. Also counts the process's open
// descriptors, so that a test can see a connection the service forgot to close.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace horde::rooms::test {

class RawSocket {
 public:
  /// Connects to 127.0.0.1:port and does the WebSocket handshake (the hello is left unread).
  /// receiveBuffer > 0 shrinks the socket's receive buffer first, for a client that stalls;
  /// without handshake the connection stays plain TCP.
  explicit RawSocket(std::uint16_t port, int receiveBuffer = 0, bool handshake = true);
  /// Closes the socket (normally, unless it was reset or closed already).
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool IsOpen() const { return fd >= 0; }
  /// Sends the texts as masked text frames, all in one write.
  void SendFrames(const std::vector<std::string>& texts);
  /// Sends raw bytes as they are.
  void SendBytes(const std::string& bytes);
  /// Closes with a TCP reset (linger 0), dropping whatever the service sent unread.
  void Reset();
  /// Ends the sending half only; the socket stays open for reading.
  void HalfClose();

  /// Everything that arrives until nothing more comes for quiet, or the service closes.
  std::string Receive(std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

  /// A masked frame as a client sends it (text unless told; fin false for a fragment).
  static std::string Frame(const std::string& text, std::uint8_t opcode = 0x1, bool fin = true, bool masked = true);
  /// A masked frame whose header declares length whatever text holds: a peer that lies about
  /// its lengths. lengthBytes is the form of the length field: 8, 2, or 0 for the seven bits
  /// of the second byte (the length is cut to fit).
  static std::string FrameDeclaring(std::uint64_t length, const std::string& text, std::uint8_t opcode = 0x1,
                                    bool fin = true, int lengthBytes = 8);

 private:
  int fd = -1;
};

/// The whole response to one plain HTTP request (no WebSocket) to 127.0.0.1:port.
std::string HttpRequest(std::uint16_t port, const std::string& method, const std::string& target);
/// Whether the service on port answers its health probe with 200: serving, and in a cluster
/// holding its lease. (The other answer's body, "not ready", holds the word too.)
bool AnswersReady(std::uint16_t port);
/// The value of the Prometheus sample named exactly sample ("name" or "name{labels}") in a
/// metrics page, -1 when it is absent.
double MetricSample(const std::string& metrics, const std::string& sample);

/// Open descriptors of this process.
std::size_t OpenDescriptors();

}  // namespace horde::rooms::test
