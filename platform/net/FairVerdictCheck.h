#pragma once
// The game's own check of a fair match's verdict (docs/protocol.md, "Fair rooms"): once the
// service has opened both seeds and armies in matchEnded, the game judges the match as the
// service's referee does, with the referee's own code: every salt, commitment, draw seed and
// draw proof recomputed from the seeds against what gameStarted and fightOpened showed, both
// armies checked as a player's army is, and the whole record replayed with full information
// through the rules. A service whose verdict differs is not trusted with a winner.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "rooms/protocol/Referee.h"
#include "rules/PieceCatalog.h"

namespace horde {

class FairVerdictCheck {
 public:
  /// Checks with the game's piece templates; without them (none found) every verdict holds
  /// unchecked, as nothing can be judged.
  explicit FairVerdictCheck(std::optional<rules::PieceCatalog> catalog);

  /// A gameStarted notification: a new match, its users, layouts and commitments.
  void Started(const nlohmann::json& started);
  /// A move of either side, as sent (this side's) or relayed (moveCompleted), in play order.
  void Moved(const std::string& move);
  /// This side's last move was refused: it was never played.
  void Refused();
  /// This side opened a piece for a fight: the last move is an attack.
  void Opening();
  /// A fightOpened notification: the last move's fight.
  void Fought(const nlohmann::json& fight);
  /// A matchEnding notification: what ended play, and the side it goes against.
  void Ending(const nlohmann::json& ending);
  /// The words of the disagreement when this game's judgement of a matchEnded notification
  /// differs from the service's (end, winner or cheater); none when it agrees or the
  /// verdict came without both opened seeds and armies (nothing to check).
  std::optional<std::string> Disagreement(const nlohmann::json& ended) const;

 private:
  std::string Described(const rooms::FairVerdict& verdict) const;

  std::optional<rules::PieceCatalog> catalog;
  bool started = false;
  rooms::FairRecord record;
  std::array<std::string, 2> users;
  bool lastMoveAttacks = false;
  std::optional<rooms::Referee::Trigger> trigger;
};

}  // namespace horde
