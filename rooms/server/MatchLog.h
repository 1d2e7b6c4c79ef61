// Every event of one match as its two players were sent them, numbered from 1 in the order
// sent, the very frames that went out, with the players each went to. A player who comes
// back is sent again what it missed from here, so nothing else keeps a copy; kept in one
// place so that a match's record can later be stored elsewhere.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "rooms/server/Outbox.h"

namespace horde::rooms {

class MatchLog {
 public:
  /// The number the next event carries; an event for one player takes a number too.
  std::uint64_t NextSeq() const { return LastSeq() + 1; }
  /// The number of the last event, 0 before the first.
  std::uint64_t LastSeq() const { return events.size(); }
  /// Adds the next event (it carries NextSeq()), sent to the sides marked in `toSide`.
  void Append(SharedText event, bool toLeft, bool toRight) { events.push_back({std::move(event), {toLeft, toRight}}); }
  /// The events numbered after lastSeq that went to `side`, oldest first; with `ownMoves`
  /// also the side's own moves, as its opponent was sent them (a game that starts again
  /// rebuilds the board from them): a move goes to the mover's opponent alone.
  std::vector<SharedText> After(int side, std::uint64_t lastSeq, bool ownMoves = false) const {
    std::vector<SharedText> missed;
    for (std::size_t i = lastSeq; i < events.size(); ++i) {
      const Event& event = events[i];
      const bool ownMove = ownMoves && !event.to[side] && event.to[1 - side] &&
                           std::string_view(*event.text).starts_with(R"({"event":"moveCompleted")");
      if (event.to[side] || ownMove) missed.push_back(event.text);
    }
    return missed;
  }
  void Clear() { events.clear(); }

 private:
  struct Event {
    SharedText text;
    bool to[2];
  };
  std::vector<Event> events;
};

}  // namespace horde::rooms
