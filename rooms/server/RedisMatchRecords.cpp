// The records of a cluster's fair matches in Redis: one stream per match (hr:match:<room>)
// and the id of the node that holds it (hr:match:<room>:holder). Only the holder appends;
// another node takes a match over only once the holder's lease is gone, so a node that was
// merely stopped for a while never finds its match played on elsewhere, and a node that
// comes back after its match was taken over can no longer write to it.
#include <unordered_map>

#include "rooms/server/RedisDirectory.h"

namespace horde::rooms {

namespace {

// At most this many entries wait while Redis cannot be reached; past it the oldest go (and
// their matches could no longer be taken over from a record with a hole in it).
constexpr std::size_t MAX_WAITING_ENTRIES = 200000;

// KEYS: the stream, the holder, the seats (user -> digest of its resume token). ARGV: this
// node, the lifetime in ms, then kind and data of each entry. "match" begins a record (unless
// another node holds the room), "forget" deletes it; any other entry is appended only while
// this node holds the match; "match" and "back" also note the seats' digests, so that a
// claim can be checked without reading the record. The answer is the count appended, or -1
// when the match is another node's.
constexpr const char* APPEND_SCRIPT = R"(
local holder = redis.call('GET', KEYS[2])
local appended = 0
for i = 3, #ARGV, 2 do
  local kind = ARGV[i]
  if kind == 'match' then
    if holder and holder ~= ARGV[1] then return -1 end
    redis.call('DEL', KEYS[1], KEYS[3])
    redis.call('SET', KEYS[2], ARGV[1])
    holder = ARGV[1]
    for _, seat in ipairs(cjson.decode(ARGV[i + 1]).users) do redis.call('HSET', KEYS[3], seat.user, seat.token) end
  end
  if holder ~= ARGV[1] then return -1 end
  if kind == 'forget' then
    redis.call('DEL', KEYS[1], KEYS[2], KEYS[3])
    holder = false
  else
    if kind == 'back' then
      local back = cjson.decode(ARGV[i + 1])
      redis.call('HSET', KEYS[3], back.user, back.token)
    end
    redis.call('XADD', KEYS[1], '*', 'kind', kind, 'data', ARGV[i + 1])
    appended = appended + 1
  end
end
if holder then
  for k = 1, 3 do redis.call('PEXPIRE', KEYS[k], ARGV[2]) end
end
return appended
)";

// KEYS: the stream, the holder, the seats. ARGV: this node, the digest of the player's token.
// No record: {'none'}. A token of no seat (made up, or one a resume has replaced): {'refused'},
// and nothing moves. A holder that still has its lease keeps the match: {'alive', its
// address}. Otherwise this node holds it from now on: {'taken', every entry}.
constexpr const char* CLAIM_SCRIPT = R"(
local holder = redis.call('GET', KEYS[2])
if not holder then return {'none'} end
local seated = false
for _, digest in ipairs(redis.call('HVALS', KEYS[3])) do
  if digest == ARGV[2] then seated = true end
end
if not seated then return {'refused'} end
if holder ~= ARGV[1] then
  local lease = redis.call('GET', 'hr:node:' .. holder)
  if lease then return {'alive', lease} end
  redis.call('SET', KEYS[2], ARGV[1], 'KEEPTTL')
end
return {'taken', redis.call('XRANGE', KEYS[1], '-', '+')}
)";

// An XRANGE answer: [[id, [field, value, ...]], ...].
std::optional<std::vector<RecordEntry>> EntriesOf(const RedisValue& range) {
  if (range.kind != RedisValue::Kind::Array) return std::nullopt;
  std::vector<RecordEntry> entries;
  for (const RedisValue& item : range.items) {
    if (item.items.size() != 2) return std::nullopt;
    RecordEntry entry;
    const auto& fields = item.items[1].items;
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
      if (fields[i].text == "kind") entry.kind = fields[i + 1].text;
      if (fields[i].text == "data") entry.data = fields[i + 1].text;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::string RedisDirectory::RecordKey(const std::string& room) { return "hr:match:" + room; }
std::string RedisDirectory::HolderKey(const std::string& room) { return "hr:match:" + room + ":holder"; }
std::string RedisDirectory::SeatsKey(const std::string& room) { return "hr:match:" + room + ":seats"; }

void RedisDirectory::Record(const std::string& room, RecordEntry entry) {
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    if (records.size() >= MAX_WAITING_ENTRIES) records.erase(records.begin());
    records.emplace_back(room, std::move(entry));
    if (recordsQueued) return;
    recordsQueued = true;
    jobs.push_back([this] { WriteRecords(); });
  }
  wake.notify_one();
}

void RedisDirectory::WriteRecords() {
  std::vector<std::pair<std::string, RecordEntry>> waiting;
  {
    std::lock_guard lock(mutex);
    recordsQueued = false;
    waiting.swap(records);
  }
  if (waiting.empty()) return;
  // One script per room, its entries in the order they came.
  std::vector<std::vector<std::string>> commands;
  std::unordered_map<std::string, std::size_t> commandOf;
  const std::string self = std::to_string(node),
                    lifetime = std::to_string(RECORD_LIFETIME / std::chrono::milliseconds(1));
  for (auto& [room, entry] : waiting) {
    auto [it, added] = commandOf.try_emplace(room, commands.size());
    if (added) {
      commands.push_back(
          {"EVAL", APPEND_SCRIPT, "3", RecordKey(room), HolderKey(room), SeatsKey(room), self, lifetime});
    }
    auto& command = commands[it->second];
    command.push_back(entry.kind);
    command.push_back(entry.data);
  }
  std::vector<RedisValue> replies;
  if (!link.Pipeline(commands, replies)) {
    std::lock_guard lock(mutex);
    waiting.insert(waiting.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    records = std::move(waiting);
    if (records.size() > MAX_WAITING_ENTRIES) {
      records.erase(records.begin(),
                    records.begin() + static_cast<std::ptrdiff_t>(records.size() - MAX_WAITING_ENTRIES));
    }
    return;
  }
  for (const auto& [room, index] : commandOf) {
    if (replies[index].kind == RedisValue::Kind::Error) {
      Log("directory: the record of room " + room + " was not written: " + replies[index].text);
    } else if (replies[index].integer < 0) {
      Log("directory: room " + room + "'s match is held by another node now; its record is no longer written here");
    }
  }
}

void RedisDirectory::ClaimMatch(const std::string& room, const std::string& tokenHash, Claimed done) {
  Enqueue([this, room, tokenHash, done = std::move(done)] {
    // Entries of this node still waiting belong before what is read.
    WriteRecords();
    RedisValue reply;
    std::optional<MatchClaim> claim;
    const std::vector<std::string> command = {
        "EVAL", CLAIM_SCRIPT, "3", RecordKey(room), HolderKey(room), SeatsKey(room), std::to_string(node), tokenHash};
    // Once more on a new connection when the old one broke (Redis restarted meanwhile).
    const bool answered = link.Command(command, reply) || link.Command(command, reply);
    if (answered && reply.kind == RedisValue::Kind::Array && !reply.items.empty()) {
      const std::string& kind = reply.items[0].text;
      claim.emplace();
      if (kind == "refused") {
        claim->kind = MatchClaim::Kind::Refused;
      } else if (kind == "alive" && reply.items.size() == 2) {
        claim->kind = MatchClaim::Kind::Alive;
        claim->address = reply.items[1].text;
      } else if (kind == "taken" && reply.items.size() == 2) {
        if (auto entries = EntriesOf(reply.items[1])) {
          claim->kind = MatchClaim::Kind::Taken;
          claim->entries = std::move(*entries);
        }
      }
    } else if (reply.kind == RedisValue::Kind::Error) {
      Log("directory: a match could not be claimed: " + reply.text);
    }
    post([done, claim = std::move(claim)]() mutable { done(std::move(claim)); });
  });
}

}  // namespace horde::rooms
