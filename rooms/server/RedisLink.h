// One blocking connection to Redis, for the directory's worker thread only (never the serving
// thread): commands and pipelines with a bounded wait, reconnecting after a failure, and the
// round trips and errors counted for the node's metrics.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace horde::rooms {

/// A reply as plain values: what the directory needs of Redis's answers.
struct RedisValue {
  enum class Kind { Nil, Text, Integer, Array, Status, Error };
  Kind kind = Kind::Nil;
  std::string text;  ///< Text, Status and Error
  long long integer = 0;
  std::vector<RedisValue> items;  ///< Array

  bool IsNil() const { return kind == Kind::Nil; }
};

class RedisLink {
 public:
  /// address is "host:port"; every connect, command and pipeline waits at most timeout.
  RedisLink(std::string address, std::chrono::milliseconds timeout);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  /// One command; false when Redis could not be reached or the connection broke (the next
  /// call connects again). An error reply is an answer, not a failure.
  bool Command(const std::vector<std::string>& arguments, RedisValue& reply);
  /// The commands in one round trip, replies in order; false as for Command.
  bool Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<RedisValue>& replies);

  std::uint64_t RoundTrips() const { return roundTrips; }
  std::uint64_t Errors() const { return errors; }
  /// Why the last call failed, for the log.
  const std::string& LastProblem() const { return problem; }

 private:
  bool Connect();
  void Fail(const std::string& why);

  std::string host;
  int port = 0;
  std::chrono::milliseconds timeout;
  redisContext* context = nullptr;
  // After a failed connect the next try waits a little, so that a Redis that is down costs
  // each request a quick failure rather than a connect timeout.
  std::chrono::steady_clock::time_point retryAt{};
  std::string problem;
  std::atomic<std::uint64_t> roundTrips{0};
  std::atomic<std::uint64_t> errors{0};
};

}  // namespace horde::rooms
