/*
 * Keeps rooms in two maps: those made here, keyed by the number behind the prefix, and adopted
 * ones, keyed by their whole id. Lookup and removal try the adopted map first, and adoption
 * refuses an id already present. Searches and owner counts cover only the rooms made here.
 */
#include "rooms/server/RoomRegistry.h"

#include <algorithm>
#include <charconv>

namespace horde::rooms {

Room& RoomRegistry::Create(const std::string& name, const std::string& owner, int maxUsers, int turnTime,
                           nlohmann::json properties, bool fair) {
  // A node that restarted under its id may hold matches of its earlier run, taken back.
  while (adopted.count(prefix + std::to_string(nextId))) ++nextId;
  // nextId only grows, so the number is new to the map and the owner's count below rises for a
  // room really added.
  const std::uint64_t number = nextId++;
  auto [it, inserted] = rooms.try_emplace(number, prefix + std::to_string(number), name, owner, maxUsers, turnTime,
                                          std::move(properties), fair);
  ++ownedCount[owner];
  return it->second;
}

// With prefix "n3-", "n3-12" gives 12; "n3-" has no digits and "n3-12x" leaves a rest, so both
// fail, as does a number too big for 64 bits.
bool RoomRegistry::ParseId(const std::string& id, std::uint64_t& number) const {
  if (id.compare(0, prefix.size(), prefix) != 0) return false;
  const char* end = id.data() + id.size();
  auto [ptr, error] = std::from_chars(id.data() + prefix.size(), end, number);
  return error == std::errc{} && ptr == end;
}

bool RoomRegistry::Adopt(Room room) {
  if (Find(room.Id())) return false;
  // Copied first, because the room is moved from in the next call.
  const std::string id = room.Id();
  adopted.emplace(id, std::move(room));
  return true;
}

Room* RoomRegistry::Find(const std::string& id) {
  if (auto taken = adopted.find(id); taken != adopted.end()) return &taken->second;
  std::uint64_t number = 0;
  if (!ParseId(id, number)) return nullptr;
  auto it = rooms.find(number);
  // "007" parses as 7 but is not that room's id.
  return it == rooms.end() || it->second.Id() != id ? nullptr : &it->second;
}

void RoomRegistry::Remove(const std::string& id) {
  if (adopted.erase(id)) return;
  Room* room = Find(id);
  if (!room) return;
  // The count goes down before the erase below, which destroys the room and the owner name read
  // here.
  auto owned = ownedCount.find(room->Owner());
  if (owned != ownedCount.end() && --owned->second == 0) ownedCount.erase(owned);
  std::uint64_t number = 0;
  ParseId(id, number);
  rooms.erase(number);
}

std::vector<const Room*> RoomRegistry::WithUserCount(int minUsers, int maxUsers, std::size_t limit) const {
  std::vector<std::pair<std::uint64_t, const Room*>> found;
  for (const auto& [number, room] : rooms) {
    const auto count = static_cast<int>(room.Users().size());
    if (count >= minUsers && count <= maxUsers) found.emplace_back(number, &room);
  }
  const auto isFull = [](const Room* room) {
    return room->Users().size() >= static_cast<std::size_t>(room->MaxUsers());
  };
  const auto order = [&](const auto& a, const auto& b) {
    // False sorts before true: with rooms 1 and 3 full, 2 and 4 not, the order is 2, 4, 1, 3.
    return std::pair(isFull(a.second), a.first) < std::pair(isFull(b.second), b.first);
  };
  const std::size_t kept = std::min(limit, found.size());
  // The map has no order of its own; only the part to be returned is sorted.
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), order);
  std::vector<const Room*> listed;
  for (std::size_t i = 0; i < kept; ++i) listed.push_back(found[i].second);
  return listed;
}

std::vector<std::string> RoomRegistry::OwnedBy(const std::string& owner) const {
  std::vector<std::string> ids;
  // Spares a user without rooms the walk through all of them.
  if (!CountOwnedBy(owner)) return ids;
  for (const auto& [number, room] : rooms) {
    if (room.Owner() == owner) ids.push_back(room.Id());
  }
  return ids;
}

std::size_t RoomRegistry::CountStarted() const {
  const auto started = [](const auto& entry) { return entry.second.IsStarted(); };
  return static_cast<std::size_t>(std::count_if(rooms.begin(), rooms.end(), started) +
                                  std::count_if(adopted.begin(), adopted.end(), started));
}

std::size_t RoomRegistry::CountOwnedBy(const std::string& owner) const {
  auto it = ownedCount.find(owner);
  return it == ownedCount.end() ? 0 : it->second;
}

}  // namespace horde::rooms
