/*
 * Builds WebSocket frames by hand and moves raw bytes over one blocking loopback socket. The
 * constructor connects and, unless told otherwise, upgrades; after that SendFrames joins frames
 * for SendBytes, and Receive returns the reply bytes without parsing their framing. The instance
 * methods share one descriptor, where -1 means closed and turns later calls into no-ops.
 * HttpRequest uses the same class without the upgrade, and AnswersReady judges the status line it
 * returns.
 */
#include "RawSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace horde::rooms::test {

RawSocket::RawSocket(std::uint16_t port, int receiveBuffer, bool handshake) {
  fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  // Must precede connect, because TCP agrees on window scaling while the connection is being set
  // up.
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // A service that stops answering fails the test instead of hanging it.
  const timeval patience{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    close(fd);
    throw std::runtime_error("cannot connect");
  }
  if (!handshake) return;
  SendBytes(
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  // Reads the handshake answer byte by byte, so that nothing after it is taken.
  std::string answer;
  char c;
  while (answer.size() < 4096 && answer.find("\r\n\r\n") == std::string::npos && read(fd, &c, 1) == 1) answer += c;
  if (answer.find(" 101 ") == std::string::npos) {
    close(fd);
    throw std::runtime_error("no WebSocket handshake: " + answer);
  }
}

RawSocket::~RawSocket() {
  if (fd >= 0) close(fd);
}

std::string RawSocket::Frame(const std::string& text, std::uint8_t opcode, bool fin, bool masked) {
  std::string frame;
  frame.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
  const std::size_t size = text.size();
  const int maskBit = masked ? 0x80 : 0;
  // Lengths up to 125 fit in the second byte; 126 and 127 there announce a two-byte or eight-byte
  // big-endian length. Masked, 5 gives 0x85 and 300 gives 0xFE 0x01 0x2C.
  if (size < 126) {
    frame.push_back(static_cast<char>(maskBit | size));
  } else if (size <= 0xffff) {
    frame.push_back(static_cast<char>(maskBit | 126));
    frame.push_back(static_cast<char>(size >> 8));
    frame.push_back(static_cast<char>(size));
  } else {
    frame.push_back(static_cast<char>(maskBit | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>(size >> shift));
  }
  if (!masked) return frame + text;
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(mask, 4);
  for (std::size_t i = 0; i < size; ++i) frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
  return frame;
}

std::string RawSocket::FrameDeclaring(std::uint64_t length, const std::string& text, std::uint8_t opcode, bool fin,
                                      int lengthBytes) {
  std::string frame;
  frame.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
  if (lengthBytes == 0) {
    // The modulo keeps out 126 and 127, which would announce a longer field: 125 stays 125, 126
    // becomes 0 and 200 is cut to 72.
    frame.push_back(static_cast<char>(0x80 | (length & 0x7f) % 126));
  } else {
    frame.push_back(static_cast<char>(0x80 | (lengthBytes == 2 ? 126 : 127)));
    for (int shift = 8 * lengthBytes - 8; shift >= 0; shift -= 8) frame.push_back(static_cast<char>(length >> shift));
  }
  const char mask[4] = {0x12, 0x34, 0x56, 0x78};
  frame.append(mask, 4);
  for (std::size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
  return frame;
}

void RawSocket::SendFrames(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const auto& text : texts) bytes += Frame(text);
  SendBytes(bytes);
}

void RawSocket::SendBytes(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string RawSocket::Receive(std::chrono::milliseconds quiet) {
  std::string bytes;
  while (fd >= 0) {
    pollfd wanted{fd, POLLIN, 0};
    // The wait starts anew after each chunk, so a steady sender can keep this loop going far
    // longer than quiet.
    if (poll(&wanted, 1, static_cast<int>(quiet.count())) <= 0) break;
    char chunk[4096];
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

void RawSocket::Reset() {
  if (fd < 0) return;
  const linger hard{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(fd);
  // Keeps the destructor from closing this number again, when it may already belong to another
  // descriptor.
  fd = -1;
}

void RawSocket::HalfClose() {
  if (fd >= 0) shutdown(fd, SHUT_WR);
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  // The iterator's own descriptor is counted too, so compare two counts rather than rely on the
  // absolute number.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::string HttpRequest(std::uint16_t port, const std::string& method, const std::string& target) {
  RawSocket socket(port, 0, false);
  socket.SendBytes(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The request does not ask for the connection to be closed, so a service that keeps it open
  // costs two seconds of silence here.
  return socket.Receive(std::chrono::milliseconds(2000));
}

bool AnswersReady(std::uint16_t port) {
  try {
    return HttpRequest(port, "GET", "/healthz").rfind("HTTP/1.1 200 ", 0) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

double MetricSample(const std::string& metrics, const std::string& sample) {
  std::istringstream lines(metrics);
  std::string line;
  while (std::getline(lines, line)) {
    // The added space demands the whole name: "rooms" matches "rooms 3" and yields 3, but passes
    // over "rooms_total 9".
    if (line.rfind(sample + " ", 0) == 0) return std::stod(line.substr(sample.size() + 1));
  }
  return -1;
}

}  // namespace horde::rooms::test
