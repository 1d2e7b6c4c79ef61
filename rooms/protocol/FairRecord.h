// Everything a fair match is judged by: each side's public layout and commitments, what it
// opened during play and at the end, every move and every fight as the service played them.
// FairMatch writes it as the match goes; Referee replays it once both seeds are open.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/protocol/FairPlay.h"
#include "rules/Combat.h"
#include "rules/Move.h"
#include "rules/Square.h"

namespace horde::rooms {

/// Sides by number, as they are committed: 0 plays LeftSide (the starter, who moves first).
constexpr int LEFT = 0;
constexpr int RIGHT = 1;
constexpr int Opponent(int side) { return 1 - side; }

/// A piece as a side opened it.
struct FairPiece {
  int kind = 0;
  int rank = 0;
};

struct FairOpening {
  FairPiece piece;
  FairPlay::Bytes salt{};
  FairPlay::Bytes drawProof{};
};

struct FairFight {
  int number = 0;
  rules::Move move;
  int attacker = LEFT;  ///< the side that attacked
  int attackerPiece = 0;
  int defenderPiece = 0;
  std::array<std::optional<FairOpening>, 2> openings;  ///< by side
  int drawnRank = rules::NO_DRAW;
  rules::MoveResult result = rules::MoveResult::Walked;
};

struct FairSide {
  /// The tiles of its pieces on the placement board (columns 0..3), in commitment order.
  std::vector<rules::Square> layout;
  std::vector<FairPlay::Bytes> commitments;
  FairPlay::Bytes drawCommitment{};
  bool committed = false;
  /// Opened at the end.
  std::optional<FairPlay::Bytes> seed;
  std::vector<FairPiece> pieces;
};

struct FairRecord {
  std::string matchId;
  std::array<FairSide, 2> sides;
  struct Played {
    rules::Move move;
    int fight = -1;  ///< index into fights, -1 for a walk
  };
  std::vector<Played> moves;
  std::vector<FairFight> fights;
};

/// How a fair match ended.
enum class FairEnd { FlagTaken, NoMoves, Resigned, TimeOver, Forfeit, Cheat, Absent };

/// The service's decision on a match.
struct FairVerdict {
  FairEnd end = FairEnd::Resigned;
  std::optional<int> winner;   ///< none: nobody wins
  std::optional<int> cheater;  ///< with FairEnd::Cheat
  /// For a cheat, the rule broken; for a forfeit, what the side failed to do.
  std::string rule;
};

/// The wire name of an end ("flagTaken", "noMoves", "resigned", "timeOver", "forfeit", "cheat",
/// "absent").
const char* EndName(FairEnd end);

/// The wire name of a fight's result ("attackerWins", "defenderWins", "bothDie", "defused",
/// "exploded", "flagTaken"; "walked" for no fight).
const char* ResultName(rules::MoveResult result);

/// The tiles of a fair match's move text
/// {"oldTileRow":1,"oldTileColumn":2,"newTileRow":1,"newTileColumn":3} (a "UserName" may come
/// with it). A drawn rank or a quit message has no place in a fair match: the service draws,
/// and only the service ends it. None for anything else.
std::optional<rules::Move> ReadMoveTiles(std::string_view text);

}  // namespace horde::rooms
