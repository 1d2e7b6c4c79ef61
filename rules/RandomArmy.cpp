#include "rules/RandomArmy.h"

#include <algorithm>
#include <array>

#include "core/GameConstants.h"
#include "rules/ArmyCheck.h"
#include "rules/Square.h"

namespace horde::rules {

namespace {

constexpr int MAX_PIECES = GameConstants::MAX_SOLDIERS_FOR_PLAYER + 1;
constexpr int MIN_PIECES = GameConstants::MIN_SOLDIERS_ALLOWED + 1;  // with the flag
// Draws that fail to meet the spending start over; with the game's templates the first one
// nearly always succeeds, so this only bounds a catalog that can barely make it.
constexpr int ATTEMPTS = 64;

struct Choice {
  const PieceType* flag = nullptr;
  const PieceType* bomb = nullptr;
  std::vector<const PieceType*> zombies;
  int cheapest = 0, dearest = 0;
};

Choice ChoiceOf(const PieceCatalog& catalog) {
  Choice choice;
  for (const PieceType& type : catalog.Types()) {
    if (type.kind == PieceKind::Flag && (!choice.flag || type.price < choice.flag->price)) choice.flag = &type;
    if (type.kind == PieceKind::Bomb && (!choice.bomb || type.price < choice.bomb->price)) choice.bomb = &type;
    if (type.kind == PieceKind::Zombie) choice.zombies.push_back(&type);
  }
  for (std::size_t i = 0; i < choice.zombies.size(); ++i) {
    const int price = choice.zombies[i]->price;
    choice.cheapest = i == 0 ? price : std::min(choice.cheapest, price);
    choice.dearest = i == 0 ? price : std::max(choice.dearest, price);
  }
  return choice;
}

bool IsSapper(const PieceType& type) { return type.rank == GameConstants::RANK_OF_SAPPER; }

// Fills `slots` zombies so that the total stays within [low, high]: each zombie is drawn
// among those that leave the rest of the slots able to land inside the range.
bool DrawZombies(const Choice& choice, int slots, int spent, std::vector<const PieceType*>& out,
                 const RangeDraw& draw) {
  int sappers = 0;
  std::vector<const PieceType*> fitting;
  for (int left = slots - 1; left >= 0; --left) {
    const int high = GameConstants::TOTAL_MONEY - spent - left * choice.cheapest;
    const int low = RANDOM_ARMY_MIN_SPENT - spent - left * choice.dearest;
    fitting.clear();
    for (const PieceType* type : choice.zombies)
      if (type->price >= low && type->price <= high && (!IsSapper(*type) || sappers < GameConstants::MAX_SAPPERS))
        fitting.push_back(type);
    if (fitting.empty()) return false;
    const PieceType* type = fitting[static_cast<std::size_t>(draw(0, static_cast<int>(fitting.size())))];
    sappers += IsSapper(*type) ? 1 : 0;
    spent += type->price;
    out.push_back(type);
  }
  return true;
}

}  // namespace

Army RandomArmy(const PieceCatalog& catalog, const RangeDraw& draw) {
  const Choice choice = ChoiceOf(catalog);
  if (!choice.flag || !choice.bomb || choice.zombies.empty()) return {};
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const int bombs = draw(1, GameConstants::MAX_BOMBS + 1);
    const int pieces = draw(std::max(MIN_PIECES, bombs + 2), MAX_PIECES + 1);
    const int spent = choice.flag->price + bombs * choice.bomb->price;
    std::vector<const PieceType*> zombies;
    if (!DrawZombies(choice, pieces - 1 - bombs, spent, zombies, draw)) continue;

    // The flag and its bomb first; every other piece on a free home tile drawn at random.
    const int flagRow = draw(0, ROWS);
    Army army;
    army.entries.push_back({flagRow, 0, choice.flag->name});
    army.entries.push_back({flagRow, 1, choice.bomb->name});
    std::vector<Square> free;
    for (int row = 0; row < ROWS; ++row)
      for (int column = 0; column < HOME_COLUMNS; ++column)
        if (row != flagRow || column > 1) free.emplace_back(row, column);
    std::vector<const PieceType*> rest(static_cast<std::size_t>(bombs - 1), choice.bomb);
    rest.insert(rest.end(), zombies.begin(), zombies.end());
    for (const PieceType* type : rest) {
      const auto at = static_cast<std::size_t>(draw(0, static_cast<int>(free.size())));
      army.entries.push_back({free[at].row, free[at].column, type->name});
      free[at] = free.back();
      free.pop_back();
    }
    const ArmyVerdict verdict = CheckArmy(army, catalog);
    if (verdict.playable && verdict.price >= RANDOM_ARMY_MIN_SPENT) return army;
  }
  return {};
}

}  // namespace horde::rules
