/*
 * Judges armies entry by entry and puts the first fault into words. CheckArmy passes each entry
 * with its looked-up template to FaultOf, which both tests it and adds it to a running Tally; once
 * all entries have passed, the totals decide whether the army is playable. CheckBoard is separate
 * and looser: it knows no budget, piece limits or home columns.
 */
#include "rules/ArmyCheck.h"

#include <array>

#include "core/GameConstants.h"
#include "rules/Square.h"

namespace horde::rules {

namespace {

// The army holds at most as many pieces as the shop lets it reach: one more than the count
// at which it still sells.
constexpr int MAX_PIECES = GameConstants::MAX_SOLDIERS_FOR_PLAYER + 1;

// Gives "0 to 3" for the left side and "8 to 11" for the right.
std::string HomeColumnsText(GameSide side) {
  const int first = side == GameSide::LeftSide ? 0 : COLUMNS - HOME_COLUMNS;
  return std::to_string(first) + " to " + std::to_string(first + HOME_COLUMNS - 1);
}

// What the entries checked so far hold.
struct Tally {
  // Indexed by Square::Index, one flag for each tile of the board.
  std::array<bool, SQUARES> used{};
  int flags = 0, bombs = 0, sappers = 0, pieces = 0, price = 0;
};

// Why `entry` breaks a rule, given what the entries before it hold; "" when it breaks none.
std::string FaultOf(const ArmyEntry& entry, const PieceType* type, ArmyRules rules, Tally& tally) {
  // Has to come first, since the checks below read the template.
  if (!type) return "no piece template of that name";
  // Also guards the next step: only a tile on the board may index the used array.
  if (entry.row < 0 || entry.row >= ROWS || !IsHomeColumn(entry.column, rules.home))
    return "not on the home area (rows 0 to 8, columns " + HomeColumnsText(rules.home) + ")";
  bool& used = tally.used[Square(entry.row, entry.column).Index()];
  if (used) return "tile used twice";
  used = true;
  // The count rises only for a flag, because && stops at the kind; the bomb and sapper counts work
  // the same way.
  if (type->kind == PieceKind::Flag && ++tally.flags > 1) return "a second flag";
  if (type->kind == PieceKind::Bomb && ++tally.bombs > GameConstants::MAX_BOMBS)
    return "more than " + std::to_string(GameConstants::MAX_BOMBS) + " bombs";
  if (rules.sapperLimit && type->kind == PieceKind::Zombie && type->rank == GameConstants::RANK_OF_SAPPER &&
      ++tally.sappers > GameConstants::MAX_SAPPERS)
    return "more than " + std::to_string(GameConstants::MAX_SAPPERS) + " sappers";
  if (++tally.pieces > MAX_PIECES) return "more than " + std::to_string(MAX_PIECES) + " pieces";
  // Added before the test, so the amount in the message includes the entry that broke the budget.
  tally.price += type->price;
  if (tally.price > GameConstants::TOTAL_MONEY)
    return "over the budget of " + std::to_string(GameConstants::TOTAL_MONEY) + " (" + std::to_string(tally.price) +
           " so far)";
  return "";
}

}  // namespace

ArmyVerdict CheckArmy(const Army& army, const PieceCatalog& catalog, ArmyRules rules) {
  ArmyVerdict verdict;
  Tally tally;
  for (std::size_t i = 0; i < army.entries.size(); ++i) {
    const ArmyEntry& entry = army.entries[i];
    std::string fault = FaultOf(entry, catalog.Find(entry.name), rules, tally);
    if (!fault.empty()) {
      verdict.fault = ToText(entry) + ": " + fault;
      verdict.faultyEntry = static_cast<int>(i);
      // On a fault the price stops at the faulty entry, which is included only if it got as far as
      // the budget test.
      verdict.price = tally.price;
      return verdict;
    }
  }
  // Valid is settled here, whatever follows: an empty army is valid but not playable, for want of
  // a flag.
  verdict.valid = true;
  verdict.price = tally.price;
  // A flag with 19 other pieces gives 19 here and falls one short of the 20 needed.
  const int others = tally.pieces - tally.flags;
  if (tally.flags == 0) {
    verdict.fault = "the army has no flag";
  } else if (others < GameConstants::MIN_SOLDIERS_ALLOWED) {
    verdict.fault = "the army has " + std::to_string(others) + " pieces besides the flag; " +
                    std::to_string(GameConstants::MIN_SOLDIERS_ALLOWED) + " are needed";
  } else {
    verdict.playable = true;
  }
  return verdict;
}

std::string CheckBoard(const Army& left, const Army& right, const PieceCatalog& catalog) {
  // One array for both lists, so a tile claimed by both sides is reported against the right side,
  // which is read second.
  std::array<bool, SQUARES> used{};
  for (auto [army, side] : {std::pair{&left, "LeftSide"}, std::pair{&right, "RightSide"}}) {
    for (const ArmyEntry& entry : army->entries) {
      const std::string where = std::string(side) + " " + ToText(entry) + ": ";
      if (!catalog.Find(entry.name)) return where + "no piece template of that name";
      const Square square(entry.row, entry.column);
      if (entry.row < 0 || entry.row >= ROWS || entry.column < 0 || entry.column >= COLUMNS)
        return where + "the tile is off the board";
      if (used[square.Index()]) return where + "tile used twice";
      used[square.Index()] = true;
    }
  }
  return "";
}

}  // namespace horde::rules
