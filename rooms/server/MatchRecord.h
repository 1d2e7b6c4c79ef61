// A fair match written down as it is played, so that another node can take it over when the
// node that ran it is gone: the room and its seats (each resume token only as its digest),
// every input the blind referee took (commitments, moves, openings, ends, opened armies) with
// the wall clock it came at, every event the players were sent (the very frames, with their
// numbers), and the times each player was away. Rebuild plays the inputs through a new
// FairMatch, so the board, the fights, the clocks and the numbers stand where they stood.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rooms/server/Room.h"
#include "rooms/server/RoomDirectory.h"

namespace horde::rooms {

class MatchRecord {
 public:
  using Clock = std::chrono::steady_clock;

  /// The match just opened in the room (the first entry: it begins the record).
  static RecordEntry Opened(const Room& room, std::int64_t nowMs);
  /// An event as it went out, to the sides marked.
  static RecordEntry Sent(const std::string& text, bool toLeft, bool toRight);
  /// The side's commitment, as the match took it.
  static RecordEntry Committed(int side, const FairSide& own, std::int64_t nowMs);
  static RecordEntry Moved(int side, rules::Move move, std::optional<std::uint64_t> seq, std::int64_t nowMs);
  static RecordEntry Opening(int side, int fight, const FairOpening& opening, std::int64_t nowMs);
  /// Play is over for the trigger; both seeds are owed from now.
  static RecordEntry Ending(Referee::Trigger trigger, std::int64_t nowMs);
  static RecordEntry Army(int side, const FairSide& own);
  static RecordEntry Away(int side, std::int64_t nowMs);
  static RecordEntry Back(int side, const std::string& user, const std::string& tokenHash, std::int64_t nowMs);
  /// The match is decided: its record goes.
  static RecordEntry Forget();

  /// The room and its match as the record leaves them, both seats away since `now` (their
  /// players were on the node that is gone) and held by `sessions` (no connection's) until
  /// they come back. None, with the problem, for a record that does not replay.
  static std::optional<Room> Rebuild(const std::vector<RecordEntry>& entries, std::array<SessionId, 2> sessions,
                                     Clock::time_point now, std::int64_t nowMs, std::string& problem);
};

}  // namespace horde::rooms
