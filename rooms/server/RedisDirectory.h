// The cluster's lobby kept in Redis: this node's lease, its open rooms in one sorted set with
// a hash each, and the page of open rooms a search returns. Every Redis call runs on the
// directory's own worker thread, so the serving thread never waits for Redis; answers are
// handed back through post.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rooms/server/LogSink.h"
#include "rooms/server/RedisLink.h"
#include "rooms/server/RoomDirectory.h"

namespace horde::rooms {

class RedisDirectory : public RoomDirectory {
 public:
  /// Runs a function on the serving thread (and writes out what it queued).
  using Post = std::function<void(std::function<void()>)>;
  /// Every open room of this node now; called on the serving thread.
  using Snapshot = std::function<std::vector<RoomListing>()>;

  static constexpr auto LEASE_LIFETIME = std::chrono::milliseconds(10000);
  static constexpr auto LEASE_REFRESH = std::chrono::milliseconds(2000);

  /// redisAddress "host:port"; node the node's id (at least 1); address what players connect
  /// to ("host:port"). Nothing is sent before Start.
  RedisDirectory(std::string redisAddress, int node, std::string address, Post post, LogSink log);
  /// Takes this node's lease and listings out of the lobby (when Redis answers) and stops.
  ~RedisDirectory() override;

  /// Starts the worker: it takes the lease and lists snapshot() whenever the lease had been
  /// lost (first start, expired, Redis restarted or out of reach).
  void Start(Snapshot snapshot);

  void Publish(const RoomListing& room) override;
  void Withdraw(const std::string& id) override;
  void FindOpenRooms(std::size_t limit, Found done) override;
  void FindNode(int node, Located done) override;
  // The records of the matches (RedisMatchRecords.cpp): a stream per match, written in
  // batches (all the entries that came meanwhile in one round trip), by its holder only.
  void Record(const std::string& room, RecordEntry entry) override;
  void ClaimMatch(const std::string& room, const std::string& tokenHash, Claimed done) override;
  DirectoryStatus Status() const override;

  /// Key names, shared with the tests that look into Redis.
  static std::string LeaseKey(int node);
  static std::string RoomKey(const std::string& id);
  static std::string NodeRoomsKey(int node);
  /// The stream of a room's match, and the id of the node that holds the match.
  static std::string RecordKey(const std::string& room);
  static std::string HolderKey(const std::string& room);
  /// Each seat's user -> the digest of its resume token.
  static std::string SeatsKey(const std::string& room);
  /// A record nobody takes over or ends goes after this long without a write.
  static constexpr auto RECORD_LIFETIME = std::chrono::hours(24);
  static constexpr const char* OPEN_ROOMS_KEY = "hr:rooms";
  /// The node a room id names ("n3-1842" -> 3), 0 for an id of no node.
  static int NodeOf(const std::string& id);

 private:
  using Job = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  void Enqueue(Job job);
  void Work();
  void RefreshLease();
  /// Replaces this node's listings by rooms: the stale ones are removed.
  void ListAll(const std::vector<RoomListing>& rooms);
  void Unlist();
  /// Removes the listings of a node that holds no lease, unless it took one again meanwhile.
  void RemoveGone(int node, const std::vector<std::string>& ids);
  /// Writes every record entry that waits, in one round trip; they wait again when Redis
  /// could not be reached.
  void WriteRecords();
  void Log(const std::string& line);

  RedisLink link;
  const int node;
  const std::string address;
  Post post;
  LogSink log;
  Snapshot snapshot;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  // Record entries not yet written, in order; a job to write them is queued while any wait.
  std::vector<std::pair<std::string, RecordEntry>> records;
  bool recordsQueued = false;
  bool stopping = false;
  std::thread worker;

  // Worker only.
  bool relistDue = true;                      // the lease was lost, or a write may have been: list everything again
  bool reachable = true;                      // the last call reached Redis (for logging a change once)
  std::atomic<Clock::rep> leaseWrittenAt{0};  // 0: never
};

}  // namespace horde::rooms
