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
  DirectoryStatus Status() const override;

  /// Key names, shared with the tests that look into Redis.
  static std::string LeaseKey(int node);
  static std::string RoomKey(const std::string& id);
  static std::string NodeRoomsKey(int node);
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
  bool stopping = false;
  std::thread worker;

  // Worker only.
  bool relistDue = true;                      // the lease was lost, or a write may have been: list everything again
  bool reachable = true;                      // the last call reached Redis (for logging a change once)
  std::atomic<Clock::rep> leaseWrittenAt{0};  // 0: never
};

}  // namespace horde::rooms
