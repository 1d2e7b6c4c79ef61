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

/// One entry of a fair match's record (MatchRecord makes and reads them): its kind and its
/// data, a JSON text.
struct RecordEntry {
  std::string kind;
  std::string data;
};

/// What a node finds when a player comes back to a match no node here holds.
struct MatchClaim {
  enum class Kind {
    None,     ///< no match of that room is on record
    Refused,  ///< the token is no seat's (made up, or replaced by a later resume)
    Alive,    ///< another node holds the match and its lease: the player belongs there
    Taken,    ///< the match's node is gone: this node holds the match now, from entries
  };
  Kind kind = Kind::None;
  std::string address;  ///< Alive: where that node is reached
  std::vector<RecordEntry> entries;
};

class RoomDirectory {
 public:
  using Found = std::function<void(std::optional<std::vector<RoomListing>>)>;
  using Located = std::function<void(std::optional<std::string>)>;
  using Claimed = std::function<void(std::optional<MatchClaim>)>;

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
  /// Appends to the record of the room's match, in order; an entry of kind "match" begins a
  /// new record and one of kind "forget" deletes it. Only the node that holds the match
  /// writes its record.
  virtual void Record(const std::string& room, RecordEntry entry) = 0;
  /// Takes the room's match over for a player whose token has the digest tokenHash, when the
  /// match's node holds no lease any more (empty optional when the directory could not be read).
  virtual void ClaimMatch(const std::string& room, const std::string& tokenHash, Claimed done) = 0;
  /// For the metrics page; read on the serving thread.
  virtual DirectoryStatus Status() const = 0;
};

}  // namespace horde::rooms
