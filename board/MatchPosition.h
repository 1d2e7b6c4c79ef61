#pragma once
// The match being played, as the rules model holds it (rules::Match: the position with its
// side to move, the record, the end), and the board as the players have seen it so far
// (rules::ShownPosition: the decided events the scene has shown, and those it is still
// playing out). Every decision of the scene asks it: which zombie may be selected, where a
// zombie may step, what a step or a fight comes to, whether a side can still move. The scene
// only shows what it has decided and reports each event as shown. TileManager holds one per
// engine.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include "core/GameSide.h"
#include "rules/Apply.h"
#include "rules/Match.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/Position.h"
#include "rules/Reachable.h"
#include "rules/ShownPosition.h"

namespace horde {

class Tile;
class TurnKeeper;

class MatchPosition {
 public:
  /// Why a selection is refused while its tile's fight is still being played out.
  static constexpr const char* UNDECIDED_FIGHT = "the zombie is in an undecided fight";

  /// The position, with the side to move: the one turn of the game.
  const rules::Position& Position() const { return match_.Current(); }
  /// The match: its record, its start and its end.
  const rules::Match& Match() const { return match_; }
  /// Begins a new match on `position` (a match's start, a scenario's board); nothing is left
  /// to show.
  void Reset(const rules::Position& position);
  /// Puts `cell` on the tile (an empty cell clears it).
  void Put(const Tile& tile, rules::Cell cell);
  GameSide Turn() const { return match_.Turn(); }
  /// Hands the turn to `side` without a move (a match's first mover, a board set up by hand).
  void Turn(GameSide side);
  /// Decides the match (the first decision holds).
  void Finish(std::optional<GameSide> winner, std::string how) { match_.Finish(winner, std::move(how)); }
  bool IsDecided() const { return match_.IsDecided(); }
  /// Takes the last move back: the position it was played on, shown as it is.
  /// False when there is none or the match is decided.
  bool TakeBack();

  static rules::Square SquareOf(const Tile& tile);

  /// Why the player `who` may not select the zombie on `tile` now, or null when they may: the
  /// rules' selection (rules::SelectionRefusal), then "the match is over" once the match is
  /// decided, and UNDECIDED_FIGHT while the tile's fight is still being played out.
  const char* SelectionRefusal(const Tile& tile, const rules::Selector& who) const;
  /// The same for the player at this board, as the match says who that is now
  /// (TurnKeeper::WhoSelects); "no match is being played" outside a match.
  const char* SelectionRefusal(const Tile& tile) const;
  /// The tiles the zombie on `tile` may step to now: the rules' reachable tiles, in their
  /// order, except tiles whose fight is still being played out; none from such a tile.
  rules::Reach StepsFrom(const Tile& tile) const;
  /// `side` has a zombie that can step (the rules' question; what is selected or still
  /// being played out does not matter).
  bool CanStep(GameSide side) const { return rules::CanStep(Position(), side); }

  /// The copycat's drawn rank for `move` under this match's rule, from the game's one
  /// generator; rules::NO_DRAW when the move fights without a draw.
  int DrawFor(rules::Move move) const;
  rules::DrawRule drawRule = rules::DrawRule::OnZombie;

  /// Plays `move` with `draw` on the position and returns what it came to; its events wait
  /// to be shown. An attacked tile stays unsettled until the scene has shown the outcome
  /// (Settle).
  rules::Applied Play(rules::Move move, int draw);
  /// The copycat's rank drawn for the move played last, as the match's record holds it
  /// (rules::NO_DRAW when it drew none): what a local move online sends with it, and what
  /// the replay keeps.
  int LastDraw() const { return match_.Record().empty() ? rules::NO_DRAW : match_.Record().back().draw; }
  /// The scene has shown the outcome of the attack on `tile` (the fight decided, the bomb gone
  /// or defused, the flag taken).
  void Settle(const Tile& tile);
  /// The scene has shown the event `kind` of the piece of `side` on `tile` (a step once it
  /// has arrived there, a death once it is over). False when no such event waits.
  bool Show(rules::EventKind kind, const Tile& tile, GameSide side);
  /// The board as the players have seen it: the match's position once every event is shown.
  const rules::ShownPosition& Shown() const { return shown_; }
  /// Every decided event has been shown: nothing walks, fights or dies on the board.
  bool IsAtRest() const { return shown_.AllShown(); }
  /// Deaths of `side` decided and not yet shown to their end.
  int DeathsToShow(GameSide side) const { return shown_.DeathsToShow(side); }
  /// The end the rules decided with a move (rules::WinnerAfter: a flag taken, a side left
  /// without a movable zombie by a loss), once the board has shown it: every event of that
  /// move, and for a side left without a movable zombie every death of that side too. None
  /// before, and when no move has decided an end.
  std::optional<rules::MatchEnd> EndToShow() const;
  /// The bombs and zombies of `side` on the board as the players see it now: the position's,
  /// and those it has taken off whose leaving the scene has not shown yet (a death still to
  /// begin, a bomb still exploding). The army counters show it.
  int ShownSoldiers(GameSide side) const;
  /// The scene has shown a bomb or a zombie of `side` leave the board.
  void ShowLeaving(GameSide side);
  bool IsUnsettled(const Tile& tile) const;

  /// The match that ends turns; none outside a match (scenarios, rules tests).
  TurnKeeper* turnKeeper = nullptr;

 private:
  rules::Match match_;
  rules::ShownPosition shown_;
  // The end the rules decided with a move, and that move's number in the shown position.
  std::optional<rules::MatchEnd> decidedEnd_;
  int decidingMove_ = 0;
  std::size_t decidingRecord_ = 0;
  // Per side: pieces the position has taken off that are still shown on the board.
  std::array<int, 2> unshownLosses_{};
};

}  // namespace horde
