// The lobby shared by the nodes of a cluster, as the room service sees it: it lists this
// node's open rooms, finds the open rooms of every node and the address of a node. Calls
// return at once; answers come back on the serving thread. A standalone node has none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rooms/server/NodeStatus.h"

namespace horde::rooms {

/// A room as the lobby shows it.
struct RoomListing {
  std::string id;
  std::string name;
  std::string owner;
  int maxUsers = 0;
  int turnTime = 0;
  int users = 0;
  bool fair = false;           ///< a room of refereed matches
  std::int64_t createdMs = 0;  ///< wall clock, orders the lobby oldest first
};

class RoomDirectory {
 public:
  using Found = std::function<void(std::optional<std::vector<RoomListing>>)>;
  using Located = std::function<void(std::optional<std::string>)>;

  virtual ~RoomDirectory() = default;
  /// The room has a free place and no running game: listed (again, with these figures).
  virtual void Publish(const RoomListing& room) = 0;
  /// The room is full, playing or gone: no longer listed. Harmless for a room never listed.
  virtual void Withdraw(const std::string& id) = 0;
  /// At most limit open rooms of live nodes, oldest first; empty optional when the directory
  /// could not be read.
  virtual void FindOpenRooms(std::size_t limit, Found done) = 0;
  /// The address ("host:port") of the live node with that id; empty when it holds no lease.
  virtual void FindNode(int node, Located done) = 0;
  /// For the metrics page; read on the serving thread.
  virtual DirectoryStatus Status() const = 0;
};

}  // namespace horde::rooms
