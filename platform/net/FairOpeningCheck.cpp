/*
 * Checks each opened fight against what both sides committed to at the start. Started must have
 * read a whole notification before Holds can return true. Holds then tries both ways of giving
 * attacker and defender a side, has Opens test each piece against its commitment, and compares a
 * drawn rank with the one both draw proofs give.
 */
#include "platform/net/FairOpeningCheck.h"

#include <optional>

namespace horde {

using rooms::FairPlay;

std::optional<FairPlay::Bytes> BytesOf(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return FairPlay::FromHex(found->get<std::string>());
}

void FairOpeningCheck::Started(const nlohmann::json& started) {
  // Closed first and opened again only on the last line, so a notification that breaks off halfway
  // leaves every fight refused, even if some commitments were already stored.
  this->started = false;
  for (auto& side : commitments) side.clear();
  const auto armies = started.find("armies");
  if (!started.is_object() || armies == started.end() || !armies->is_array() || armies->size() != 2) return;
  matchId = started.value("matchId", "");
  for (std::size_t side = 0; side < 2; ++side) {
    const auto sums = (*armies)[side].find("commitments");
    if (sums == (*armies)[side].end() || !sums->is_array()) return;
    for (const auto& sum : *sums) {
      const auto bytes = sum.is_string() ? FairPlay::FromHex(sum.get<std::string>()) : std::nullopt;
      if (!bytes) return;
      commitments[side].push_back(*bytes);
    }
  }
  this->started = !matchId.empty();
}

bool FairOpeningCheck::Opens(const nlohmann::json& opening, int side) const {
  if (!opening.is_object()) return false;
  const int piece = opening.value("piece", -1);
  int kind = 0, rank = 0;
  const auto salt = BytesOf(opening, "salt");
  // The order matters: the index is checked before it reaches into the commitments, and the salt
  // before it is dereferenced.
  return piece >= 0 && static_cast<std::size_t>(piece) < commitments[side].size() && salt &&
         FairPlay::ParsePieceText(opening.value("kind", ""), kind, rank) &&
         FairPlay::Opens(matchId, side, piece, kind, rank, *salt, commitments[side][piece]);
}

bool FairOpeningCheck::Holds(const nlohmann::json& fight) const {
  if (!started || !fight.is_object()) return false;
  const nlohmann::json attacker = fight.value("attacker", nlohmann::json());
  const nlohmann::json defender = fight.value("defender", nlohmann::json());
  // The notification names no sides: the attacker is one of them, the defender the other.
  for (const int attackerSide : {0, 1}) {
    // Both pieces must fit for the same assignment of sides; otherwise the other assignment is
    // tried.
    if (!Opens(attacker, attackerSide) || !Opens(defender, 1 - attackerSide)) continue;
    const int drawn = fight.value("drawnRank", -1);
    // A missing or negative drawnRank means that nothing was drawn, so the two openings are
    // enough.
    if (drawn < 0) return true;
    const auto attackerDraw = BytesOf(attacker, "draw");
    const auto defenderDraw = BytesOf(defender, "draw");
    if (!attackerDraw || !defenderDraw) return false;
    // DrawnRank takes the left side's proof first, whoever attacked: with attackerSide 1, left is
    // the defender's proof and right the attacker's.
    const FairPlay::Bytes& left = attackerSide == 0 ? *attackerDraw : *defenderDraw;
    const FairPlay::Bytes& right = attackerSide == 0 ? *defenderDraw : *attackerDraw;
    return FairPlay::DrawnRank(left, right) == drawn;
  }
  return false;
}

}  // namespace horde
