/*
 * Decides a recorded match once both seeds are open, by recomputing what each side sealed and then
 * replaying the moves. Judge takes the left side through SealFault and ArmyFault, then the right,
 * and the armies filled on the way are placed on one position for the replay. That order matters:
 * the replay relies on kinds and ranks that have already been matched with the commitments. A
 * helper's empty optional means no fault, while a returned text becomes the rule of a Cheat
 * verdict. If no move ends the match, the trigger does.
 */
#include "rooms/protocol/Referee.h"

#include "rooms/protocol/FlatObjectReader.h"
#include "rules/Apply.h"
#include "rules/ArmyCheck.h"
#include "rules/ArmyPlacement.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"

namespace horde::rooms {

using horde::GameSide;

// Cheat leaves the switch by break, so the final return also covers a value outside the enum.
const char* EndName(FairEnd end) {
  switch (end) {
    case FairEnd::FlagTaken:
      return "flagTaken";
    case FairEnd::NoMoves:
      return "noMoves";
    case FairEnd::Resigned:
      return "resigned";
    case FairEnd::TimeOver:
      return "timeOver";
    case FairEnd::Forfeit:
      return "forfeit";
    case FairEnd::Absent:
      return "absent";
    case FairEnd::Cheat:
      break;
  }
  return "cheat";
}

const char* ResultName(rules::MoveResult result) {
  switch (result) {
    case rules::MoveResult::AttackerWins:
      return "attackerWins";
    case rules::MoveResult::DefenderWins:
      return "defenderWins";
    case rules::MoveResult::BothDie:
      return "bothDie";
    case rules::MoveResult::Defused:
      return "defused";
    case rules::MoveResult::Exploded:
      return "exploded";
    case rules::MoveResult::FlagTaken:
      return "flagTaken";
    case rules::MoveResult::Walked:
      break;
  }
  return "walked";
}

// The tiles of a move text {"oldTileRow":1,"oldTileColumn":2,"newTileRow":1,"newTileColumn":3}
// (a "UserName" may come with it). A drawn rank or a quit message has no place in a fair
// match: the service draws, and only the service ends it.
std::optional<rules::Move> ReadMoveTiles(std::string_view text) {
  FlatObjectReader reader(text);
  // -1 means not read yet, which serves twice: a repeated key finds its slot filled, and a missing
  // key is still negative after the loop.
  std::array<int, 4> tiles{-1, -1, -1, -1};
  static const char* KEYS[] = {"oldTileRow", "oldTileColumn", "newTileRow", "newTileColumn"};
  while (auto member = reader.Next()) {
    if (member->key == "UserName" && member->kind == FlatObjectReader::Kind::String) continue;
    bool known = false;
    for (int i = 0; i < 4; ++i) {
      // A second "oldTileRow" meets tiles[0] >= 0, matches no other key and leaves known false, so
      // the text is refused instead of the last value winning.
      if (member->key != KEYS[i] || member->kind != FlatObjectReader::Kind::Number || tiles[i] >= 0) continue;
      const auto value = FlatObjectReader::ReadCount(member->value, rules::COLUMNS - 1);
      if (!value) return std::nullopt;
      tiles[i] = static_cast<int>(*value);
      known = true;
    }
    if (!known) return std::nullopt;
  }
  if (!reader.ReadWholeAndValid()) return std::nullopt;
  for (int tile : tiles) {
    if (tile < 0) return std::nullopt;
  }
  return rules::Move{rules::Square(tiles[0], tiles[1]), rules::Square(tiles[2], tiles[3])};
}

namespace {

GameSide SideOf(int side) { return side == LEFT ? GameSide::LeftSide : GameSide::RightSide; }
int NumberOf(GameSide side) { return side == GameSide::LeftSide ? LEFT : RIGHT; }

FairVerdict Cheat(int side, std::string rule) { return {FairEnd::Cheat, Opponent(side), side, std::move(rule)}; }

// Rank is compared for zombies alone; a piece of another kind is found by its kind, whatever rank
// it carries. Returns null when the catalog has no match.
const rules::PieceType* TypeOf(const rules::PieceCatalog& catalog, FairPiece piece) {
  for (const auto& type : catalog.Types()) {
    if (static_cast<int>(type.kind) == piece.kind && (piece.kind != FairPlay::ZOMBIE || type.rank == piece.rank)) {
      return &type;
    }
  }
  return nullptr;
}

// The commitments, the draw seed and every draw proof of one side, recomputed from its seed.
std::optional<std::string> SealFault(const FairRecord& record, int side) {
  const FairSide& own = record.sides[side];
  if (!own.seed) return "its seed was not opened";
  // Equal lengths are what allow commitments[i] to be indexed by the piece number below.
  if (own.pieces.size() != own.commitments.size()) return "its army does not match its commitments";
  for (std::size_t i = 0; i < own.pieces.size(); ++i) {
    const int piece = static_cast<int>(i);
    // The index goes into both the salt and the commitment, so two different pieces opened in
    // swapped places fail too.
    const auto salt = FairPlay::Salt(*own.seed, record.matchId, side, piece);
    if (!FairPlay::Opens(record.matchId, side, piece, own.pieces[i].kind, own.pieces[i].rank, salt,
                         own.commitments[i])) {
      return "piece " + std::to_string(piece) + " does not match its commitment";
    }
  }
  const auto drawSeed = FairPlay::DrawSeed(*own.seed, record.matchId, side);
  if (!FairPlay::Equal(FairPlay::DrawCommitment(record.matchId, side, drawSeed), own.drawCommitment)) {
    return "its draw seed does not match its commitment";
  }
  for (const FairFight& fight : record.fights) {
    const auto& opening = fight.openings[side];
    // A fight this side never opened has no proof to compare and is passed over.
    if (opening && !FairPlay::Equal(FairPlay::DrawProof(drawSeed, record.matchId, fight.number), opening->drawProof)) {
      return "the draw of fight " + std::to_string(fight.number) + " does not come from its seed";
    }
  }
  return std::nullopt;
}

// The army as the rules check it: the layout with each piece's template.
std::optional<std::string> ArmyFault(const FairSide& own, const rules::PieceCatalog& catalog, rules::Army& army) {
  // Needs a layout entry for each piece, as one index walks both lists. Judge uses the filled army
  // again to set up the board.
  for (std::size_t i = 0; i < own.pieces.size(); ++i) {
    const rules::PieceType* type = TypeOf(catalog, own.pieces[i]);
    if (!type) return "piece " + std::to_string(i) + " is no piece of the game";
    army.entries.push_back({own.layout[i].row, own.layout[i].column, type->name});
  }
  const rules::ArmyVerdict verdict = rules::CheckArmy(army, catalog);
  if (!verdict.playable) return "army check: " + verdict.fault;
  return std::nullopt;
}

}  // namespace

FairVerdict Referee::Judge(const FairRecord& record, const rules::PieceCatalog& catalog, Trigger trigger) {
  std::array<rules::Army, 2> armies;
  for (const int side : {LEFT, RIGHT}) {
    if (auto fault = SealFault(record, side)) return Cheat(side, *fault);
    if (auto fault = ArmyFault(record.sides[side], catalog, armies[side])) return Cheat(side, *fault);
  }
  rules::Position position;
  rules::PlaceArmy(position, armies[LEFT], catalog, GameSide::LeftSide);
  rules::PlaceArmy(position, armies[RIGHT], catalog, GameSide::RightSide, true);
  position.Turn(GameSide::LeftSide);

  for (std::size_t k = 0; k < record.moves.size(); ++k) {
    const auto& played = record.moves[k];
    // The mover comes from the replayed position, where the left side starts, and is the one
    // blamed for a move the rules refuse.
    const int mover = NumberOf(position.Turn());
    const FairFight* fight = played.fight >= 0 ? &record.fights[played.fight] : nullptr;
    const bool draws = rules::NeedsDraw(position, played.move, rules::DrawRule::OnAnyAttack);
    // The recorded rank is passed on only when the rules ask for a draw here and the move is
    // linked to a fight; otherwise CheckMove and Play get NO_DRAW.
    const int draw = draws && fight ? fight->drawnRank : rules::NO_DRAW;
    const std::string where = "move " + std::to_string(k + 1) + " (" + rules::ToText(played.move) + "): ";
    if (const char* fault = rules::CheckMove(position, played.move, draw, rules::DrawRule::OnAnyAttack)) {
      return Cheat(mover, where + fault);
    }
    // Must be read before Play changes the board. An occupied target without a recorded fight and
    // a recorded fight on an empty target are both refused.
    const bool attack = !position.At(played.move.to).IsEmpty();
    if (attack != (fight != nullptr)) return Cheat(mover, where + "played otherwise than the board allows");
    const rules::MoveResult result = rules::Play(position, played.move, draw);
    if (fight && result != fight->result) return Cheat(fight->attacker, where + "the fight's outcome differs");
    if (const auto winner = rules::WinnerAfter(position, SideOf(mover), result)) {
      const FairEnd end = result == rules::MoveResult::FlagTaken ? FairEnd::FlagTaken : FairEnd::NoMoves;
      return {end, NumberOf(*winner), std::nullopt, ""};
    }
  }
  // Reached when the replay names no winner. If the right side resigned, the verdict is Resigned
  // with LEFT as winner and no cheater.
  FairVerdict verdict{trigger.end, Opponent(trigger.side), std::nullopt, ""};
  // A side that said it cannot move while it could has given the match up all the same.
  if (trigger.end == FairEnd::NoMoves && rules::CanStep(position, SideOf(trigger.side))) {
    verdict.end = FairEnd::Resigned;
  }
  return verdict;
}

}  // namespace horde::rooms
