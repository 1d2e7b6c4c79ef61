// One fair match of a room, as the blind referee sees it: the public board (every tile's
// piece and side, the ranks only of pieces opened in a fight), whose turn it is, the fight
// waiting for its two openings, the end waiting for both seeds, and the clocks of all three.
// Knows nothing of the wire: RoomService asks it and tells the players what it answers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "rooms/protocol/FairRecord.h"
#include "rooms/protocol/Referee.h"
#include "rooms/protocol/ResultCode.h"
#include "rules/Position.h"

namespace horde::rooms {

class FairMatch {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Phase {
    Committing,  ///< started: waiting for both commitments
    Playing,     ///< a side is to move
    Fighting,    ///< an attack waits for both openings
    Ending,      ///< play is over: waiting for both seeds
    Over,
  };

  struct Timing {
    /// Time a side has to send an opening or its seed once it owes it.
    std::chrono::milliseconds opening{5000};
    /// The turn clock; 0 keeps none.
    std::chrono::seconds turn{0};
    /// How long after its turn's time a move is still taken (the way over the network).
    std::chrono::milliseconds grace{500};
  };

  FairMatch(std::string matchId, Timing timing);

  const std::string& Id() const { return record.matchId; }
  Phase State() const { return phase; }
  const FairRecord& Record() const { return record; }
  const Timing& Times() const { return timing; }
  /// The side to move.
  int Turn() const;

  /// A side's commitment: Success, InvalidState when not committing or already committed,
  /// BadRequest (with problem) for a layout off the home area, a tile twice or counts that
  /// differ. Once both have committed, play starts with LeftSide to move.
  ResultCode Commit(int side, std::vector<rules::Square> layout, std::vector<FairPlay::Bytes> commitments,
                    const FairPlay::Bytes& drawCommitment, Clock::time_point now, std::string& problem);

  /// A move of `side`: InvalidState unless a side is to move, NotYourTurn, TooLate once the
  /// side's turn time and grace are over, BadRequest for a move the public board refuses. An
  /// attack leaves the match Fighting.
  ResultCode Move(int side, rules::Move move, Clock::time_point now, std::string& problem);

  /// `side`'s opening of the waiting fight: InvalidState when no fight waits or the side has
  /// opened already, BadRequest for another fight's number.
  ResultCode Open(int side, int fight, const FairOpening& opening, std::string& problem);
  bool FightComplete() const;
  /// Checks both openings of the complete fight and plays it: a verdict when an opening
  /// betrays a cheat (the match is then over), else none and the fight is the last of the
  /// record. A taken flag leaves the match Ending.
  std::optional<FairVerdict> ResolveFight(Clock::time_point now);
  const FairFight& LastFight() const { return record.fights.back(); }

  /// Play is over for `trigger`: both sides now owe their seeds.
  void BeginEnd(Referee::Trigger trigger, Clock::time_point now);
  Referee::Trigger EndTrigger() const { return trigger; }
  /// `side`'s seed and army: InvalidState unless Ending and not yet sent.
  ResultCode OpenArmy(int side, const FairPlay::Bytes& seed, std::vector<FairPiece> pieces);
  bool ArmiesOpen() const;
  /// The verdict once both armies are open; the match is over.
  FairVerdict Judge(const rules::PieceCatalog& catalog);

  /// What the clocks decide at `now`: a verdict when a side let its opening or seed time run
  /// out (the match is then over); a turn clock that ran out begins the end instead (then
  /// true is returned in `endBegun`).
  std::optional<FairVerdict> Check(Clock::time_point now, bool& endBegun);

  /// What is left of the mover's turn time (zero when no turn runs or the room keeps no clock),
  /// and of the time to send an owed opening or seed (zero when none is owed).
  Clock::duration TurnLeft(Clock::time_point now) const;
  Clock::duration DueLeft(Clock::time_point now) const;

  /// Ends the match for good with `verdict` (a side left, a cheat found outside the referee).
  FairVerdict Finish(FairVerdict verdict);

 private:
  static rules::Square OnBoard(int side, rules::Square placed);
  Clock::time_point OpeningDeadline(Clock::time_point now) const;
  bool TurnRanOut(Clock::time_point now) const;

  FairRecord record;
  Timing timing;
  Phase phase = Phase::Committing;
  rules::Position board;                              // unopened pieces stand as rank 0 zombies of their side
  std::array<std::int8_t, rules::SQUARES> pieceAt{};  // the piece's index in its side's layout, -1 none
  Clock::time_point turnEnds{};
  Clock::time_point deadline{};  // of the owed openings or seeds
  Referee::Trigger trigger;
};

}  // namespace horde::rooms
