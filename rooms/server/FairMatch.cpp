/*
 * Runs a match as a state machine over phase: two Commit calls start play, an attack in Move waits
 * for both Open calls, ResolveFight returns to play, and BeginEnd leads to the seeds and the
 * verdict. The board holds what is public, pieceAt links its tiles to the committed layouts, and
 * record gathers what the referee later replays. The caller passes in the time and must poll Check
 * for the clocks to act. ResolveFight needs FightComplete to be true first, since it reads both
 * openings unasked; Judge likewise belongs after ArmiesOpen.
 */
#include "rooms/server/FairMatch.h"

#include <algorithm>
#include <utility>

#include "core/GameConstants.h"
#include "rules/Apply.h"
#include "rules/MoveCheck.h"

namespace horde::rooms {

using horde::GameSide;
using rules::Cell;
using rules::Square;

namespace {

constexpr std::size_t MAX_PIECES = GameConstants::MAX_SOLDIERS_FOR_PLAYER + 1;

GameSide SideOf(int side) { return side == LEFT ? GameSide::LeftSide : GameSide::RightSide; }

// The opened piece with the marks its placeholder had gathered on the board.
Cell Opened(Cell placeholder, FairPiece piece) {
  Cell cell = Cell::Piece(static_cast<rules::PieceKind>(piece.kind), piece.rank, placeholder.Side());
  if (placeholder.IsRevealed()) cell = cell.Revealed();
  if (placeholder.HasMoved()) cell = cell.Moved();
  return cell;
}

}  // namespace

FairMatch::FairMatch(std::string matchId, Timing timing) : timing(timing) {
  record.matchId = std::move(matchId);
  // -1 marks a tile without a piece; the zeros of the default initializer would name piece 0 on
  // every tile.
  pieceAt.fill(-1);
}

int FairMatch::Turn() const { return board.Turn() == GameSide::LeftSide ? LEFT : RIGHT; }

// Both sides lay out their army as if they were the left one, so the right side's columns are
// mirrored: column 0 becomes COLUMNS - 1, while the row stays.
Square FairMatch::OnBoard(int side, Square placed) {
  return side == LEFT ? placed : Square(placed.row, rules::COLUMNS - 1 - placed.column);
}

FairMatch::Clock::time_point FairMatch::OpeningDeadline(Clock::time_point now) const {
  // The side that owes an opening has its few seconds, or what was left of the mover's turn.
  const auto byOpening = now + timing.opening;
  // With 5 s to open and a turn ending at second 30, an attack at second 10 gives until 30, and
  // one at second 28 gives until 33.
  return timing.turn.count() > 0 ? std::max(byOpening, turnEnds) : byOpening;
}

ResultCode FairMatch::Commit(int side, std::vector<Square> layout, std::vector<FairPlay::Bytes> commitments,
                             const FairPlay::Bytes& drawCommitment, Clock::time_point now, std::string& problem) {
  FairSide& own = record.sides[side];
  if (phase != Phase::Committing || own.committed) return ResultCode::InvalidState;
  if (layout.empty() || layout.size() > MAX_PIECES || layout.size() != commitments.size()) {
    problem = "layout and commitments must be 1 to 36 of each, as many of one as of the other";
    return ResultCode::BadRequest;
  }
  std::array<bool, rules::SQUARES> used{};
  for (const Square square : layout) {
    // The range checks come first because Index is used to address the array. The exchange marks
    // the tile and returns its old mark, so a second use of the same tile is caught in the same
    // pass.
    if (square.row < 0 || square.row >= rules::ROWS || !rules::IsHomeColumn(square.column, GameSide::LeftSide) ||
        std::exchange(used[square.Index()], true)) {
      problem = "layout tile " + rules::ToText(square) + " is off the home columns or used twice";
      return ResultCode::BadRequest;
    }
  }
  own.layout = std::move(layout);
  own.commitments = std::move(commitments);
  own.drawCommitment = drawCommitment;
  own.committed = true;
  // The first side to commit stops here; the board is filled once both layouts are known, and the
  // first turn's clock starts then too.
  if (!record.sides[Opponent(side)].committed) return ResultCode::Success;

  for (const int each : {LEFT, RIGHT}) {
    const auto& tiles = record.sides[each].layout;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const Square square = OnBoard(each, tiles[i]);
      board.Put(square, Cell::Zombie(0, SideOf(each)));
      // The index in the layout is also the index in commitments, which is how ResolveFight finds
      // the commitment that an opening must match.
      pieceAt[square.Index()] = static_cast<std::int8_t>(i);
    }
  }
  board.Turn(GameSide::LeftSide);
  phase = Phase::Playing;
  turnEnds = now + timing.turn;
  return ResultCode::Success;
}

bool FairMatch::TurnRanOut(Clock::time_point now) const {
  // With a 30 s turn and 500 ms of grace, a move at 30.4 s still counts and one at 30.5 s is late.
  // A turn time of 0 switches the clock off.
  return timing.turn.count() > 0 && now >= turnEnds + timing.grace;
}

FairMatch::Clock::duration FairMatch::TurnLeft(Clock::time_point now) const {
  if (phase != Phase::Playing || timing.turn.count() == 0) return {};
  return std::max(Clock::duration{}, turnEnds - now);
}

FairMatch::Clock::duration FairMatch::DueLeft(Clock::time_point now) const {
  if (phase != Phase::Fighting && phase != Phase::Ending) return {};
  return std::max(Clock::duration{}, deadline - now);
}

ResultCode FairMatch::Move(int side, rules::Move move, Clock::time_point now, std::string& problem) {
  // The clock may not have looked yet: a move past the grace is late all the same. A side
  // whose turn ran out is told so, not merely that play is over.
  const bool ranOut = phase == Phase::Ending && trigger.end == FairEnd::TimeOver && trigger.side == side;
  if (ranOut || (phase == Phase::Playing && side == Turn() && TurnRanOut(now))) return ResultCode::TooLate;
  if (phase != Phase::Playing) return ResultCode::InvalidState;
  if (side != Turn()) return ResultCode::NotYourTurn;
  // Unopened pieces may be anything: the board lets each step once as a zombie, and the
  // referee's replay finds a bomb or flag that moved. An opened copycat's draw comes later.
  const bool draws = rules::NeedsDraw(board, move, rules::DrawRule::OnAnyAttack);
  // The 0 merely fills the place of a draw during the check; the real rank comes from both draw
  // proofs in ResolveFight.
  if (const char* fault = rules::CheckMove(board, move, draws ? 0 : rules::NO_DRAW, rules::DrawRule::OnAnyAttack)) {
    problem = fault;
    return ResultCode::BadRequest;
  }
  FairRecord::Played played{move};
  if (!board.At(move.to).IsEmpty()) {
    FairFight fight;
    // The number is the fight's index in the record, taken before the push: the first fight is 0.
    // The played move carries it too, which ties the two lists together.
    fight.number = static_cast<int>(record.fights.size());
    fight.move = move;
    fight.attacker = side;
    fight.attackerPiece = pieceAt[move.from.Index()];
    fight.defenderPiece = pieceAt[move.to.Index()];
    played.fight = fight.number;
    record.fights.push_back(fight);
    // The board and pieceAt stay as they were until the openings arrive, so the attacker still
    // stands on its old tile and the turn has not passed.
    phase = Phase::Fighting;
    deadline = OpeningDeadline(now);
  } else {
    rules::Play(board, move);
    // Moves the index along with the piece and clears the tile it left in one step.
    pieceAt[move.to.Index()] = std::exchange(pieceAt[move.from.Index()], -1);
    turnEnds = now + timing.turn;
  }
  record.moves.push_back(played);
  return ResultCode::Success;
}

ResultCode FairMatch::Open(int side, int fight, const FairOpening& opening, std::string& problem) {
  if (phase != Phase::Fighting) return ResultCode::InvalidState;
  FairFight& waiting = record.fights.back();
  if (fight != waiting.number) {
    problem = "the waiting fight is number " + std::to_string(waiting.number);
    return ResultCode::BadRequest;
  }
  if (waiting.openings[side]) return ResultCode::InvalidState;
  waiting.openings[side] = opening;
  return ResultCode::Success;
}

bool FairMatch::FightComplete() const {
  return phase == Phase::Fighting && record.fights.back().openings[LEFT] && record.fights.back().openings[RIGHT];
}

std::optional<FairVerdict> FairMatch::ResolveFight(Clock::time_point now) {
  FairFight& fight = record.fights.back();
  const int attacker = fight.attacker, defender = Opponent(attacker);
  // Reorders the two indices from attacker and defender to left and right, so that they can be
  // looked up by side like openings and commitments.
  const int pieces[2] = {attacker == LEFT ? fight.attackerPiece : fight.defenderPiece,
                         attacker == LEFT ? fight.defenderPiece : fight.attackerPiece};
  // The attacker is checked first, so if neither opening matches, the attacker is the one named as
  // the cheat.
  for (const int side : {attacker, defender}) {
    const FairOpening& opening = *fight.openings[side];
    if (!FairPlay::Opens(record.matchId, side, pieces[side], opening.piece.kind, opening.piece.rank, opening.salt,
                         record.sides[side].commitments[pieces[side]])) {
      return Finish({FairEnd::Cheat, Opponent(side), side, "an opening that does not match its commitment"});
    }
  }
  // The opening has just matched its commitment, so the kind is proven and the attacker alone is
  // to blame.
  if (fight.openings[attacker]->piece.kind != FairPlay::ZOMBIE) {
    return Finish({FairEnd::Cheat, defender, attacker, "a bomb or a flag moved"});
  }
  // Both placeholders must give way to the real pieces before NeedsDraw and Play, which would
  // otherwise judge two rank 0 zombies.
  board.Put(fight.move.from, Opened(board.At(fight.move.from), fight.openings[attacker]->piece));
  board.Put(fight.move.to, Opened(board.At(fight.move.to), fight.openings[defender]->piece));
  if (rules::NeedsDraw(board, fight.move, rules::DrawRule::OnAnyAttack)) {
    fight.drawnRank = FairPlay::DrawnRank(fight.openings[LEFT]->drawProof, fight.openings[RIGHT]->drawProof);
  }
  fight.result = rules::Play(board, fight.move, fight.drawnRank);
  const Cell after = board.At(fight.move.to);
  // The side now on the target tile tells who survived; an empty tile means that neither piece
  // did.
  pieceAt[fight.move.to.Index()] = static_cast<std::int8_t>(
      after.IsEmpty() ? -1 : (after.Side() == SideOf(attacker) ? fight.attackerPiece : fight.defenderPiece));
  pieceAt[fight.move.from.Index()] = -1;
  turnEnds = now + timing.turn;
  phase = Phase::Playing;
  // Comes after phase is back to Playing: BeginEnd drops the last fight and move while Fighting,
  // and would erase this finished one.
  if (fight.result == rules::MoveResult::FlagTaken) BeginEnd({FairEnd::FlagTaken, defender}, now);
  return std::nullopt;
}

void FairMatch::BeginEnd(Referee::Trigger why, Clock::time_point now) {
  if (phase == Phase::Fighting) {
    // A fight given up before both openings arrived was never fought: the referee replays
    // only what the board saw.
    record.fights.pop_back();
    record.moves.pop_back();
  }
  trigger = why;
  phase = Phase::Ending;
  deadline = now + timing.opening;
}

ResultCode FairMatch::OpenArmy(int side, const FairPlay::Bytes& seed, std::vector<FairPiece> pieces) {
  FairSide& own = record.sides[side];
  if (phase != Phase::Ending || own.seed) return ResultCode::InvalidState;
  // The stored seed also marks this side as done, for ArmiesOpen and for the forfeit in Check. The
  // pieces are kept unexamined until Judge hands the record to the referee.
  own.seed = seed;
  own.pieces = std::move(pieces);
  return ResultCode::Success;
}

bool FairMatch::ArmiesOpen() const {
  return phase == Phase::Ending && record.sides[LEFT].seed && record.sides[RIGHT].seed;
}

FairVerdict FairMatch::Judge(const rules::PieceCatalog& catalog) {
  return Finish(Referee::Judge(record, catalog, trigger));
}

std::optional<FairVerdict> FairMatch::Check(Clock::time_point now, bool& endBegun) {
  endBegun = false;
  if (phase == Phase::Playing && TurnRanOut(now)) {
    // A turn that ran out is not yet a verdict: both sides get the opening time to send their
    // seeds, and the trigger keeps who was to move.
    BeginEnd({FairEnd::TimeOver, Turn()}, now);
    endBegun = true;
    return std::nullopt;
  }
  if ((phase != Phase::Fighting && phase != Phase::Ending) || now < deadline) return std::nullopt;
  // Whoever still owes what it had to open gives the match up; if both do, nobody wins.
  std::array<bool, 2> owes{};
  for (const int side : {LEFT, RIGHT}) {
    owes[side] = phase == Phase::Fighting ? !record.fights.back().openings[side] : !record.sides[side].seed;
  }
  const std::string what =
      phase == Phase::Fighting ? "did not open its piece in time" : "did not open its seed in time";
  FairVerdict verdict{FairEnd::Forfeit, std::nullopt, std::nullopt, what};
  // If just the left side owes, the right side wins. When both owe, the values are equal and
  // winner stays empty.
  if (owes[LEFT] != owes[RIGHT]) verdict.winner = owes[LEFT] ? RIGHT : LEFT;
  return Finish(verdict);
}

FairVerdict FairMatch::Finish(FairVerdict verdict) {
  // Over is final: Commit, Move, Open and OpenArmy then return InvalidState, except that Move
  // still answers TooLate under its own rule, and Check decides nothing more.
  phase = Phase::Over;
  return verdict;
}

}  // namespace horde::rooms
