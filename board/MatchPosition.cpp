/*
 * Keeps two boards side by side: the rules' position, which changes as soon as a move is decided,
 * and the shown position, which catches up as the scene reports its events. Play feeds both, and
 * Show, Settle and ShowLeaving then work off what is pending. The selection and step queries
 * consult the two together, so no zombie is sent from or onto a tile whose outcome is still being
 * played out.
 */
#include "board/MatchPosition.h"

#include "board/Tile.h"
#include "board/TurnKeeper.h"
#include "platform/services/Random.h"

namespace horde {

void MatchPosition::Reset(const rules::Position& position) {
  match_ = rules::Match(position);
  shown_.Reset(position);
  decidedEnd_.reset();
  unshownLosses_ = {};
}

// The shown board jumps straight to the earlier position, so losses still waiting to be shown are
// dropped with it.
bool MatchPosition::TakeBack() {
  if (!match_.TakeBack()) return false;
  shown_.Reset(match_.Current());
  // decidingRecord_ is the index of the deciding move. If that is 6 and 6 entries remain, the move
  // itself is gone and its end goes too; with 7 left the end stands.
  if (decidedEnd_ && match_.Record().size() <= decidingRecord_) decidedEnd_.reset();
  unshownLosses_ = {};
  return true;
}

rules::Square MatchPosition::SquareOf(const Tile& tile) { return {tile.Row(), tile.Column()}; }

void MatchPosition::Put(const Tile& tile, rules::Cell cell) {
  match_.Put(SquareOf(tile), cell);
  shown_.Put(SquareOf(tile), cell);
}

void MatchPosition::Turn(GameSide side) {
  match_.Turn(side);
  shown_.Turn(side);
}

const char* MatchPosition::SelectionRefusal(const Tile& tile, const rules::Selector& who) const {
  const rules::Square square = SquareOf(tile);
  if (const char* refusal = rules::SelectionRefusal(Position(), square, who)) return refusal;
  if (match_.IsDecided()) return "the match is over";
  if (shown_.IsOutcomeToShow(square)) return UNDECIDED_FIGHT;
  return nullptr;
}

const char* MatchPosition::SelectionRefusal(const Tile& tile) const {
  if (!turnKeeper) return "no match is being played";
  return SelectionRefusal(tile, turnKeeper->WhoSelects());
}

rules::Reach MatchPosition::StepsFrom(const Tile& tile) const {
  const rules::Square square = SquareOf(tile);
  rules::Reach steps;
  if (shown_.IsOutcomeToShow(square)) return steps;
  for (rules::Square target : rules::Reachable(Position(), square))
    if (!shown_.IsOutcomeToShow(target)) steps.Add(target);
  return steps;
}

int MatchPosition::DrawFor(rules::Move move) const {
  // Asking first means that a move without a draw takes no number from the shared generator.
  if (!rules::NeedsDraw(Position(), move, drawRule)) return rules::NO_DRAW;
  return Random::Range(0, rules::RANK_LIMIT);
}

namespace {

int SideIndex(GameSide side) { return side == GameSide::LeftSide ? 0 : 1; }

}  // namespace

int MatchPosition::ShownSoldiers(GameSide side) const {
  return Position().Soldiers(side) + unshownLosses_[SideIndex(side)];
}

void MatchPosition::ShowLeaving(GameSide side) {
  int& unshown = unshownLosses_[SideIndex(side)];
  // Stops at zero, since Reset and TakeBack may have cleared the losses before a leaving is
  // reported.
  if (unshown > 0) --unshown;
}

rules::Applied MatchPosition::Play(rules::Move move, int draw) {
  // The counts and the mover are read first because match_.Play changes the position they come
  // from.
  const int before[] = {Position().Soldiers(GameSide::LeftSide), Position().Soldiers(GameSide::RightSide)};
  const GameSide mover = Turn();
  rules::Applied applied = match_.Play(move, draw);
  // With 9 soldiers before the move and 8 after, the side's count grows by 1, and ShownSoldiers
  // still gives 9 until ShowLeaving is called.
  unshownLosses_[0] += before[0] - Position().Soldiers(GameSide::LeftSide);
  unshownLosses_[1] += before[1] - Position().Soldiers(GameSide::RightSide);
  const int shownMove = shown_.Add(applied.events);
  // The first end decided holds; the board shows it once it has shown the move.
  if (!decidedEnd_ && applied.result != rules::MoveResult::Walked)
    if (const auto winner = rules::WinnerAfter(applied.position, mover, applied.result)) {
      decidedEnd_ = rules::MatchEnd{
          winner, applied.result == rules::MoveResult::FlagTaken ? rules::FLAG_END : rules::NO_MOVABLE_ZOMBIE_END};
      decidingMove_ = shownMove;
      decidingRecord_ = match_.Record().size() - 1;
    }
  return applied;
}

std::optional<rules::MatchEnd> MatchPosition::EndToShow() const {
  if (!decidedEnd_ || !shown_.IsShown(decidingMove_)) return std::nullopt;
  // A flag ends the match without waiting for deaths. Otherwise the loser's pending deaths hold
  // the end back; the winner is present here because Play stores an end only when there is one.
  if (decidedEnd_->how != rules::FLAG_END && shown_.DeathsToShow(Opposite(*decidedEnd_->winner)) > 0)
    return std::nullopt;
  return decidedEnd_;
}

void MatchPosition::Settle(const Tile& tile) { shown_.ShowOutcome(SquareOf(tile)); }

bool MatchPosition::Show(rules::EventKind kind, const Tile& tile, GameSide side) {
  return shown_.Show(kind, SquareOf(tile), side);
}

bool MatchPosition::IsUnsettled(const Tile& tile) const { return shown_.IsOutcomeToShow(SquareOf(tile)); }

}  // namespace horde
