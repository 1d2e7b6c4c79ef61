/*
 * Records a fair match as this side sees it, then has the referee judge that record and compares
 * the result with the service's. Started begins a new record; Moved, Refused, Opening and Fought
 * build it in play order, and Ending fixes what ended play, after which nothing more is recorded.
 * Disagreement fills the opened seeds and pieces into a copy and returns words only when the end,
 * the winner or the cheater differs. Without a readable start or ending it returns none, as there
 * is nothing to judge.
 */
#include "platform/net/FairVerdictCheck.h"

#include <cstdio>

#include "platform/net/FairOpeningCheck.h"

namespace horde {

using rooms::FairEnd;
using rooms::FairPlay;

namespace {

// Gives none unless salt, draw proof and piece text can all be read. The piece's index goes out
// through `piece`, -1 when the notification has none.
std::optional<rooms::FairOpening> OpeningOf(const nlohmann::json& opening, int& piece) {
  if (!opening.is_object()) return std::nullopt;
  rooms::FairOpening opened;
  const auto salt = BytesOf(opening, "salt");
  const auto draw = BytesOf(opening, "draw");
  piece = opening.value("piece", -1);
  if (!salt || !draw || !FairPlay::ParsePieceText(opening.value("kind", ""), opened.piece.kind, opened.piece.rank))
    return std::nullopt;
  opened.salt = *salt;
  opened.drawProof = *draw;
  return opened;
}

// Compares with the protocol's own names, so the words are not repeated here; an unknown name
// gives none, and Ending then sets no trigger.
std::optional<FairEnd> EndOf(const std::string& name) {
  for (const FairEnd end : {FairEnd::FlagTaken, FairEnd::NoMoves, FairEnd::Resigned, FairEnd::TimeOver,
                            FairEnd::Forfeit, FairEnd::Cheat, FairEnd::Absent}) {
    if (name == rooms::EndName(end)) return end;
  }
  return std::nullopt;
}

std::optional<rules::MoveResult> ResultOf(const std::string& name) {
  for (const auto result :
       {rules::MoveResult::AttackerWins, rules::MoveResult::DefenderWins, rules::MoveResult::BothDie,
        rules::MoveResult::Defused, rules::MoveResult::Exploded, rules::MoveResult::FlagTaken}) {
    if (name == rooms::ResultName(result)) return result;
  }
  return std::nullopt;
}

}  // namespace

FairVerdictCheck::FairVerdictCheck(std::optional<rules::PieceCatalog> catalog) : catalog(std::move(catalog)) {}

void FairVerdictCheck::Started(const nlohmann::json& started) {
  // Everything of the match before is dropped ahead of any check, so a start that cannot be read
  // leaves no old record to be judged.
  record = {};
  trigger.reset();
  lastMoveAttacks = false;
  this->started = false;
  const auto armies = started.find("armies");
  if (!started.is_object() || armies == started.end() || !armies->is_array() || armies->size() != 2) return;
  record.matchId = started.value("matchId", "");
  for (int side : {rooms::LEFT, rooms::RIGHT}) {
    const nlohmann::json& army = (*armies)[side];
    if (!army.is_object()) return;
    users[side] = army.value("user", "");
    rooms::FairSide& own = record.sides[side];
    for (const auto& tile : army.value("layout", nlohmann::json::array())) {
      int row = -1, column = -1;
      const std::string text = tile.is_string() ? tile.get<std::string>() : "";
      // Layout tiles are "row,column" text: "3,4" gives row 3, column 4. Fewer than two numbers
      // leave the record closed.
      if (std::sscanf(text.c_str(), "%d,%d", &row, &column) != 2) return;
      own.layout.emplace_back(row, column);
    }
    for (const auto& sum : army.value("commitments", nlohmann::json::array())) {
      const auto bytes = sum.is_string() ? FairPlay::FromHex(sum.get<std::string>()) : std::nullopt;
      if (!bytes) return;
      own.commitments.push_back(*bytes);
    }
    const auto draw = BytesOf(army, "drawCommitment");
    // Layout and commitments go together by index, so lists of different lengths cannot describe
    // one army.
    if (!draw || own.layout.size() != own.commitments.size()) return;
    own.drawCommitment = *draw;
    own.committed = true;
  }
  this->started = !record.matchId.empty();
}

void FairVerdictCheck::Moved(const std::string& move) {
  if (!started || trigger) return;
  const auto tiles = rooms::ReadMoveTiles(move);
  // The game itself ends a match with a move it cannot read: such a record is judged by no one.
  if (!tiles) started = false;
  // The -1 says that the move has no fight; Fought replaces it with an index into record.fights.
  if (tiles) record.moves.push_back({*tiles, -1});
  lastMoveAttacks = false;
}

// The link records a sent move before the service has answered, so a refusal must take it back, or
// every later move would count for the wrong side. A move that already has its fight stays.
void FairVerdictCheck::Refused() {
  if (started && !trigger && !record.moves.empty() && record.moves.back().fight < 0) record.moves.pop_back();
  lastMoveAttacks = false;
}

// Remembered until the fight arrives: if play ends first, Ending uses it to tell an unfought
// attack from a plain move.
void FairVerdictCheck::Opening() { lastMoveAttacks = true; }

void FairVerdictCheck::Fought(const nlohmann::json& fight) {
  // A fight belongs to the last move, and a move takes only one: a second notification for the
  // same move is ignored.
  if (!started || trigger || record.moves.empty() || record.moves.back().fight >= 0 || !fight.is_object()) return;
  rooms::FairFight fought;
  fought.number = fight.value("fight", -1);
  fought.move = record.moves.back().move;
  // Sides take turns, the left side first: the side of the last move attacked.
  fought.attacker = static_cast<int>((record.moves.size() - 1) % 2);
  const int defender = rooms::Opponent(fought.attacker);
  const auto attacking = OpeningOf(fight.value("attacker", nlohmann::json()), fought.attackerPiece);
  const auto defending = OpeningOf(fight.value("defender", nlohmann::json()), fought.defenderPiece);
  const auto result = ResultOf(fight.value("result", ""));
  // Nothing has been stored yet, so a fight that cannot be read leaves the record as it was.
  if (!attacking || !defending || !result) return;
  fought.openings[fought.attacker] = attacking;
  fought.openings[defender] = defending;
  fought.drawnRank = fight.value("drawnRank", -1);
  // The notification's missing or negative rank becomes the value the rules use for no draw.
  if (fought.drawnRank < 0) fought.drawnRank = rules::NO_DRAW;
  fought.result = *result;
  // Taken before the push, the size is the new fight's index: with two fights stored, the third
  // gets 2.
  record.moves.back().fight = static_cast<int>(record.fights.size());
  record.fights.push_back(fought);
  lastMoveAttacks = false;
}

void FairVerdictCheck::Ending(const nlohmann::json& ending) {
  if (!started || trigger) return;
  const auto end = EndOf(ending.value("end", ""));
  const std::string user = ending.value("user", "");
  // An ending against a user who is not in this match is ignored, and the record stays open.
  if (!end || (user != users[0] && user != users[1])) return;
  // An attack whose fight play ended before was never fought: the referee replays only what
  // the board saw.
  if (lastMoveAttacks && !record.moves.empty() && record.moves.back().fight < 0) record.moves.pop_back();
  // Setting the trigger also closes the record: Moved, Refused, Fought and a second Ending do
  // nothing from here on.
  trigger = rooms::Referee::Trigger{*end, user == users[0] ? rooms::LEFT : rooms::RIGHT};
}

// Puts a verdict into words for the message, with user names in place of sides; the broken rule is
// named only when there is a cheater.
std::string FairVerdictCheck::Described(const rooms::FairVerdict& verdict) const {
  std::string words = rooms::EndName(verdict.end);
  if (verdict.cheater) words += " by " + users[*verdict.cheater] + " (" + verdict.rule + ")";
  return words + (verdict.winner ? ", won by " + users[*verdict.winner] : ", won by nobody");
}

std::optional<std::string> FairVerdictCheck::Disagreement(const nlohmann::json& ended) const {
  const auto seeds = ended.find("seeds");
  const auto armies = ended.find("armies");
  // Each of these means that there is nothing to judge or nothing to judge with, which counts as
  // no disagreement.
  if (!catalog || !started || !trigger || !ended.is_object() || seeds == ended.end() || !seeds->is_object() ||
      armies == ended.end() || !armies->is_object())
    return std::nullopt;
  // A copy, so the record itself stays without seeds and pieces and a second call starts from the
  // same state.
  rooms::FairRecord opened = record;
  for (int side : {rooms::LEFT, rooms::RIGHT}) {
    const auto seed = BytesOf(*seeds, users[side].c_str());
    const auto pieces = armies->find(users[side]);
    if (!seed || pieces == armies->end() || !pieces->is_array()) return std::nullopt;
    opened.sides[side].seed = *seed;
    for (const auto& text : *pieces) {
      rooms::FairPiece piece;
      // An unreadable piece keeps its place in the list instead of ending the check, so the pieces
      // after it still line up with their commitments.
      if (!text.is_string() || !FairPlay::ParsePieceText(text.get<std::string>(), piece.kind, piece.rank))
        piece = {-1, -1};  // no piece of the game: the referee finds it
      opened.sides[side].pieces.push_back(piece);
    }
  }
  const rooms::FairVerdict mine = rooms::Referee::Judge(opened, *catalog, *trigger);
  // Nobody becomes empty text, the same as a member missing from the notification: a match without
  // a winner agrees when "winner" is absent.
  const auto userOf = [&](const std::optional<int>& side) { return side ? users[*side] : std::string(); };
  const bool agrees = ended.value("end", "") == rooms::EndName(mine.end) &&
                      ended.value("winner", "") == userOf(mine.winner) &&
                      ended.value("cheater", "") == userOf(mine.cheater);
  if (agrees) return std::nullopt;
  return "this game's own check of the opened armies finds " + Described(mine) + ", where the room service says " +
         ended.value("end", "") + ", won by " + ended.value("winner", "nobody");
}

}  // namespace horde
