/*
 * Turns lists of strings into Redis commands and the replies into plain values, over one hiredis
 * connection opened on first use. Command is a pipeline of one, so sending and reading sit in
 * Pipeline alone. Fail drops a broken connection and a later call opens a new one. Nothing here
 * locks: one thread makes the calls, and only the counters are atomic.
 */
#include "rooms/server/RedisLink.h"

#include <hiredis/hiredis.h>

namespace horde::rooms {

namespace {

constexpr auto RETRY_AFTER = std::chrono::milliseconds(250);

// Copies the reply, nested arrays included, so it can be freed straight after. A null reply, a nil
// and the types not listed come out as Nil.
RedisValue ValueOf(const redisReply* reply) {
  RedisValue value;
  if (!reply) return value;
  switch (reply->type) {
    case REDIS_REPLY_STRING:
      value.kind = RedisValue::Kind::Text;
      value.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_STATUS:
      value.kind = RedisValue::Kind::Status;
      value.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_ERROR:
      value.kind = RedisValue::Kind::Error;
      value.text.assign(reply->str, reply->len);
      break;
    case REDIS_REPLY_INTEGER:
      value.kind = RedisValue::Kind::Integer;
      value.integer = reply->integer;
      break;
    case REDIS_REPLY_ARRAY:
      value.kind = RedisValue::Kind::Array;
      for (std::size_t i = 0; i < reply->elements; ++i) value.items.push_back(ValueOf(reply->element[i]));
      break;
    default:
      break;
  }
  return value;
}

timeval TimeValue(std::chrono::milliseconds time) {
  // 1250 ms becomes 1 s and 250000 microseconds.
  timeval value{};
  value.tv_sec = static_cast<decltype(value.tv_sec)>(time.count() / 1000);
  value.tv_usec = static_cast<decltype(value.tv_usec)>((time.count() % 1000) * 1000);
  return value;
}

bool Append(redisContext* context, const std::vector<std::string>& arguments) {
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const auto& argument : arguments) {
    pointers.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  // Only adds to hiredis's output buffer, which copies the arguments; the explicit lengths let
  // them hold spaces and zero bytes.
  return redisAppendCommandArgv(context, static_cast<int>(arguments.size()), pointers.data(), lengths.data()) ==
         REDIS_OK;
}

}  // namespace

RedisLink::RedisLink(std::string address, std::chrono::milliseconds timeout) : timeout(timeout) {
  // The last colon splits host from port; without one the port is 6379.
  const auto colon = address.rfind(':');
  host = address.substr(0, colon);
  port = colon == std::string::npos ? 6379 : std::stoi(address.substr(colon + 1));
}

RedisLink::~RedisLink() {
  if (context) redisFree(context);
}

void RedisLink::Fail(const std::string& why) {
  ++errors;
  problem = why;
  // Replies still due on this connection go with it; the next command would otherwise take them
  // for its own. errstr goes too, so callers build their message first.
  if (context) redisFree(context);
  context = nullptr;
}

bool RedisLink::Connect() {
  if (context) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < retryAt) {
    problem = "Redis at " + host + ":" + std::to_string(port) + " is unreachable";
    ++errors;
    return false;
  }
  context = redisConnectWithTimeout(host.c_str(), port, TimeValue(timeout));
  if (!context || context->err) {
    const std::string why = context ? context->errstr : "out of memory";
    retryAt = now + RETRY_AFTER;
    Fail("cannot reach Redis at " + host + ":" + std::to_string(port) + ": " + why);
    return false;
  }
  // The connect timeout does not cover later reads and writes; this one does.
  redisSetTimeout(context, TimeValue(timeout));
  return true;
}

bool RedisLink::Command(const std::vector<std::string>& arguments, RedisValue& reply) {
  std::vector<RedisValue> replies;
  if (!Pipeline({arguments}, replies)) return false;
  reply = std::move(replies.front());
  return true;
}

bool RedisLink::Pipeline(const std::vector<std::vector<std::string>>& commands, std::vector<RedisValue>& replies) {
  replies.clear();
  if (commands.empty()) return true;
  if (!Connect()) return false;
  for (const auto& command : commands) {
    if (!Append(context, command)) {
      Fail(std::string("Redis command failed: ") + context->errstr);
      return false;
    }
  }
  // The first read sends the buffer, then one reply is read for each command. On a failure some
  // commands may have run although the answer is false, so callers must allow for a repeat.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context, &raw) != REDIS_OK || !raw) {
      Fail(std::string("Redis stopped answering: ") + (context->errstr[0] ? context->errstr : "no reply"));
      if (raw) freeReplyObject(raw);
      return false;
    }
    replies.push_back(ValueOf(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  ++roundTrips;
  return true;
}

}  // namespace horde::rooms
