// All rooms of a service, in the order they were made, with the count of rooms each user
// owns. Hands out room ids and answers room searches.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rooms/server/Room.h"

namespace horde::rooms {

class RoomRegistry {
 public:
  /// Ids are prefix followed by a number, from firstNumber on: a node of a cluster names its
  /// rooms "n<id>-".
  explicit RoomRegistry(std::string prefix = "", std::uint64_t firstNumber = 1)
      : prefix(std::move(prefix)), nextId(firstNumber) {}

  /// Makes a room with a fresh id and returns it; the reference lives until Remove.
  Room& Create(const std::string& name, const std::string& owner, int maxUsers, int turnTime, nlohmann::json properties,
               bool fair = false);
  /// Keeps a room made elsewhere under its own id (a match taken over from another node's
  /// record); false when a room of that id is here already. Not listed by WithUserCount.
  bool Adopt(Room room);
  /// The room with that id, or nullptr.
  Room* Find(const std::string& id);
  void Remove(const std::string& id);

  /// At most limit rooms whose joined-user count lies in [minUsers, maxUsers]: those with a
  /// free place first, so that a search among many full rooms still finds one to join, each
  /// group oldest first.
  std::vector<const Room*> WithUserCount(int minUsers, int maxUsers, std::size_t limit) const;
  /// Ids of the rooms the user owns.
  std::vector<std::string> OwnedBy(const std::string& owner) const;
  std::size_t CountOwnedBy(const std::string& owner) const;
  std::size_t Size() const { return rooms.size() + adopted.size(); }
  /// Rooms whose game runs.
  std::size_t CountStarted() const;

 private:
  bool ParseId(const std::string& id, std::uint64_t& number) const;

  std::string prefix;
  std::uint64_t nextId;
  std::unordered_map<std::uint64_t, Room> rooms;
  std::unordered_map<std::string, std::size_t> ownedCount;
  std::unordered_map<std::string, Room> adopted;
};

}  // namespace horde::rooms
