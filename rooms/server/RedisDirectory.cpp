/*
 * Keeps this node's lease and open rooms in Redis and answers searches for rooms and nodes.
 * Publishing, withdrawing and searching only queue jobs; one worker thread runs them in order,
 * renews the lease between them and hands answers back through post. A failed listing write is not
 * retried by itself: it sets relistDue, and the next lease refresh that succeeds asks the serving
 * thread for a snapshot and writes all listings again. Nothing runs until Start.
 */
#include "rooms/server/RedisDirectory.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>

namespace horde::rooms {

namespace {

constexpr auto REDIS_TIMEOUT = std::chrono::milliseconds(1000);

// Removes the listings of a node only while it holds no lease: a node that came back between
// the read of its lease and this removal keeps what it listed again.
constexpr const char* REMOVE_GONE_SCRIPT = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
for i = 1, #ARGV do
  redis.call('ZREM', KEYS[2], ARGV[i])
  redis.call('DEL', 'hr:room:' .. ARGV[i])
  redis.call('SREM', KEYS[3], ARGV[i])
end
return #ARGV
)";

std::vector<std::string> ListCommand(const RoomListing& room) {
  return {"HSET",     RedisDirectory::RoomKey(room.id),
          "name",     room.name,
          "owner",    room.owner,
          "maxUsers", std::to_string(room.maxUsers),
          "turnTime", std::to_string(room.turnTime),
          "users",    std::to_string(room.users),
          "fair",     room.fair ? "1" : "0",
          "created",  std::to_string(room.createdMs)};
}

int Number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A listing from a hash's field/value array; false when the hash is gone or incomplete.
bool ReadListing(const std::string& id, const RedisValue& hash, RoomListing& room) {
  // HGETALL answers an empty array for a key that does not exist, as when a room is withdrawn
  // between the read of the ids and that of the hashes.
  if (hash.kind != RedisValue::Kind::Array || hash.items.empty()) return false;
  std::unordered_map<std::string, std::string> fields;
  for (std::size_t i = 0; i + 1 < hash.items.size(); i += 2) fields[hash.items[i].text] = hash.items[i + 1].text;
  for (const char* needed : {"name", "owner", "maxUsers", "turnTime", "users", "created"}) {
    if (!fields.count(needed)) return false;
  }
  room.id = id;
  room.name = fields["name"];
  room.owner = fields["owner"];
  room.maxUsers = Number(fields["maxUsers"]);
  room.turnTime = Number(fields["turnTime"]);
  room.users = Number(fields["users"]);
  room.fair = fields["fair"] == "1";
  std::from_chars(fields["created"].data(), fields["created"].data() + fields["created"].size(), room.createdMs);
  return true;
}

}  // namespace

RedisDirectory::RedisDirectory(std::string redisAddress, int node, std::string address, Post post, LogSink log)
    : link(std::move(redisAddress), REDIS_TIMEOUT),
      node(node),
      address(std::move(address)),
      post(std::move(post)),
      log(std::move(log)) {}

RedisDirectory::~RedisDirectory() {
  {
    // Set under the lock, or the worker could test stopping just before the change and then sleep
    // through the notification.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

// The Lua scripts spell out the hr:node: and hr:room: prefixes themselves, so a prefix changed
// here must be changed there too.
std::string RedisDirectory::LeaseKey(int node) { return "hr:node:" + std::to_string(node); }
std::string RedisDirectory::RoomKey(const std::string& id) { return "hr:room:" + id; }
std::string RedisDirectory::NodeRoomsKey(int node) { return "hr:node:" + std::to_string(node) + ":rooms"; }

int RedisDirectory::NodeOf(const std::string& id) {
  // "n3-1842" parses 3 and stops at the dash. "n12" has no dash after its digits and "n0-7" no
  // positive number, so both give 0.
  if (id.size() < 3 || id[0] != 'n') return 0;
  int node = 0;
  const auto [end, error] = std::from_chars(id.data() + 1, id.data() + id.size(), node);
  return error == std::errc{} && end < id.data() + id.size() && *end == '-' && node > 0 ? node : 0;
}

void RedisDirectory::Start(Snapshot rooms) {
  if (worker.joinable()) return;
  snapshot = std::move(rooms);
  worker = std::thread([this] { Work(); });
}

void RedisDirectory::Enqueue(Job job) {
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    jobs.push_back(std::move(job));
  }
  wake.notify_one();
}

void RedisDirectory::Log(const std::string& line) {
  if (log) post([log = log, line] { log(line); });
}

void RedisDirectory::Work() {
  auto nextLease = Clock::now();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex);
      // Wakes for a stop, a job or a due lease; in the last case job stays empty. The lock is
      // released before Redis is called.
      wake.wait_until(lock, nextLease, [&] { return stopping || !jobs.empty(); });
      // Jobs still queued are left unrun: waiting records are written below, and the listings are
      // removed anyway.
      if (stopping) break;
      if (!jobs.empty()) {
        job = std::move(jobs.front());
        jobs.pop_front();
      }
    }
    // Checked after every job too, so that a busy lobby never starves the lease.
    if (Clock::now() >= nextLease) {
      RefreshLease();
      nextLease = Clock::now() + LEASE_REFRESH;
      WriteRecords();  // what could not be written before
    }
    if (job) job();
  }
  // Comes before the lease is deleted: once that is gone another node may claim a match, and would
  // read its record without these entries.
  WriteRecords();
  Unlist();
}

void RedisDirectory::RefreshLease() {
  RedisValue previous;
  // GET makes SET return the value it replaces, so taking the lease and learning who held it is
  // one step. previous stays Nil when the call itself fails, so written has to be tested first.
  const bool written =
      link.Command({"SET", LeaseKey(node), address, "PX", std::to_string(LEASE_LIFETIME.count()), "GET"}, previous) &&
      previous.kind != RedisValue::Kind::Error;
  if (!written) {
    relistDue = true;
    if (reachable) Log("directory: " + (previous.kind == RedisValue::Kind::Error ? previous.text : link.LastProblem()));
    reachable = false;
    return;
  }
  if (!reachable) Log("directory: Redis answers again");
  reachable = true;
  leaseWrittenAt = Clock::now().time_since_epoch().count();
  if (!previous.IsNil() && previous.text != address) {
    Log("directory: warning: node id " + std::to_string(node) + " was held by " + previous.text +
        "; two nodes must not share an id");
  }
  // No lease before means Redis forgot this node (it expired, or Redis restarted): its rooms
  // may be gone from the lobby too.
  if (previous.IsNil()) relistDue = true;
  if (!relistDue) return;
  relistDue = false;
  // The rooms are read on the serving thread; the listing is written after every change
  // queued before that read, so it is never older than them.
  post([this] {
    // Changes made after this read are queued behind the listing, so an older snapshot cannot
    // overwrite them.
    auto rooms = snapshot();
    Enqueue([this, rooms = std::move(rooms)] { ListAll(rooms); });
  });
}

void RedisDirectory::ListAll(const std::vector<RoomListing>& rooms) {
  RedisValue listed;
  if (!link.Command({"SMEMBERS", NodeRoomsKey(node)}, listed)) {
    relistDue = true;
    return;
  }
  // With n3-1 and n3-2 in the node's set and rooms n3-2 and n3-5 given, n3-1 is removed and the
  // other two are written. An empty list removes everything, which Unlist relies on.
  std::set<std::string> current;
  for (const auto& room : rooms) current.insert(room.id);
  std::vector<std::vector<std::string>> commands;
  for (const auto& old : listed.items) {
    if (current.count(old.text)) continue;
    commands.push_back({"ZREM", OPEN_ROOMS_KEY, old.text});
    commands.push_back({"DEL", RoomKey(old.text)});
    commands.push_back({"SREM", NodeRoomsKey(node), old.text});
  }
  for (const auto& room : rooms) {
    commands.push_back(ListCommand(room));
    commands.push_back({"ZADD", OPEN_ROOMS_KEY, std::to_string(room.createdMs), room.id});
    commands.push_back({"SADD", NodeRoomsKey(node), room.id});
  }
  std::vector<RedisValue> replies;
  if (!link.Pipeline(commands, replies)) relistDue = true;
}

void RedisDirectory::Unlist() {
  // If Redis does not answer, the lease still runs out after LEASE_LIFETIME, and searches by other
  // nodes then remove the listings they come across.
  ListAll({});
  RedisValue ignored;
  link.Command({"DEL", LeaseKey(node)}, ignored);
}

void RedisDirectory::Publish(const RoomListing& room) {
  Enqueue([this, room] {
    std::vector<RedisValue> replies;
    if (!link.Pipeline({ListCommand(room),
                        {"ZADD", OPEN_ROOMS_KEY, std::to_string(room.createdMs), room.id},
                        {"SADD", NodeRoomsKey(node), room.id}},
                       replies)) {
      relistDue = true;
    }
  });
}

void RedisDirectory::Withdraw(const std::string& id) {
  Enqueue([this, id] {
    std::vector<RedisValue> replies;
    // SREM comes last, so a withdrawal cut short leaves the id in the node's set, where ListAll
    // finds it and removes the rest.
    if (!link.Pipeline({{"ZREM", OPEN_ROOMS_KEY, id}, {"DEL", RoomKey(id)}, {"SREM", NodeRoomsKey(node), id}},
                       replies)) {
      relistDue = true;
    }
  });
}

void RedisDirectory::FindOpenRooms(std::size_t limit, Found done) {
  Enqueue([this, limit, done = std::move(done)]() mutable {
    const auto fail = [&] { post([done] { done(std::nullopt); }); };
    // Only the page is read: its ids, their hashes in one round trip, their nodes' leases in
    // another.
    RedisValue ids;
    // Zero must not reach the range below, where limit - 1 would wrap round. ZRANGE includes its
    // end, so a limit of 20 reads 0 to 19.
    if (limit == 0) return post([done] { done(std::vector<RoomListing>{}); });
    if (!link.Command({"ZRANGE", OPEN_ROOMS_KEY, "0", std::to_string(limit - 1)}, ids) ||
        ids.kind != RedisValue::Kind::Array) {
      return fail();
    }
    std::vector<std::vector<std::string>> reads;
    for (const auto& id : ids.items) reads.push_back({"HGETALL", RoomKey(id.text)});
    std::vector<RedisValue> hashes;
    if (!link.Pipeline(reads, hashes)) return fail();
    std::map<int, std::size_t> nodes;  // node -> index of its lease in the MGET
    for (const auto& id : ids.items) nodes.emplace(NodeOf(id.text), 0);
    // Ids n3-1, n5-2 and n3-4 lead to two leases, node 3 at index 0 and node 5 at index 1. Node 0
    // stands for ids that name no node, which are skipped below.
    nodes.erase(0);
    std::vector<std::string> mget = {"MGET"};
    for (auto& [each, index] : nodes) {
      index = mget.size() - 1;
      mget.push_back(LeaseKey(each));
    }
    RedisValue leases;
    // MGET needs at least one key, so it is left out when no id names a node. The size check also
    // catches an error reply, which has no items, before leases is indexed.
    if (mget.size() > 1 && (!link.Command(mget, leases) || leases.items.size() != nodes.size())) return fail();
    std::vector<RoomListing> found;
    std::map<int, std::vector<std::string>> gone;
    for (std::size_t i = 0; i < ids.items.size(); ++i) {
      const std::string& id = ids.items[i].text;
      const auto owner = nodes.find(NodeOf(id));
      if (owner == nodes.end()) continue;
      if (leases.items[owner->second].IsNil()) {
        gone[owner->first].push_back(id);
        continue;
      }
      RoomListing room;
      if (ReadListing(id, hashes[i], room)) found.push_back(std::move(room));
    }
    for (const auto& [each, lost] : gone) RemoveGone(each, lost);
    post([done, found = std::move(found)]() mutable { done(std::move(found)); });
  });
}

void RedisDirectory::RemoveGone(int gone, const std::vector<std::string>& ids) {
  // The script expects this order: lease, open rooms, the node's set, then the ids. A failure is
  // ignored, because the next search that meets these rooms tries again.
  std::vector<std::string> command = {"EVAL",         REMOVE_GONE_SCRIPT, "3",
                                      LeaseKey(gone), OPEN_ROOMS_KEY,     NodeRoomsKey(gone)};
  command.insert(command.end(), ids.begin(), ids.end());
  RedisValue ignored;
  link.Command(command, ignored);
}

void RedisDirectory::FindNode(int other, Located done) {
  Enqueue([this, other, done = std::move(done)] {
    RedisValue lease;
    std::optional<std::string> found;
    if (link.Command({"GET", LeaseKey(other)}, lease) && lease.kind == RedisValue::Kind::Text) found = lease.text;
    post([done, found] { done(found); });
  });
}

DirectoryStatus RedisDirectory::Status() const {
  DirectoryStatus status;
  status.roundTrips = link.RoundTrips();
  status.errors = link.Errors();
  const Clock::rep written = leaseWrittenAt;
  // Judged by this node's own clock from the last successful write, without asking Redis: after 3
  // s the lease counts as held, after 12 s as lost.
  if (written != 0) {
    const auto age = Clock::now() - Clock::time_point(Clock::duration(written));
    status.leaseAgeSeconds = std::chrono::duration<double>(age).count();
    status.leaseHeld = age < LEASE_LIFETIME;
  }
  return status;
}

}  // namespace horde::rooms
