#include "rules/computer/ComputerSetup.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/GameConstants.h"
#include "rules/Position.h"
#include "rules/Square.h"

namespace horde::computer {

namespace {

using rules::PieceKind;

// The Easy computer stops buying below this much money.
constexpr int RANDOM_MIN_MONEY = 2;
constexpr int AREA_PIECES = rules::ROWS * rules::HOME_COLUMNS;

// The planned army's zombies by rank, before the varied part.
constexpr int PLAN_CORE[] = {9, 9, 9, 15, 14, 13, 12, 6, 1, 10, 8, 8, 7, 7, 5, 5};
// One or two more strong zombies are drawn from these.
constexpr int PLAN_STRONG_EXTRA[] = {13, 12, 11, 10, 6};
// The rest of the army, cheap pieces that can be scouts.
constexpr int PLAN_FILLERS[] = {2, 3, 4, 5, 7, 1};
constexpr int SCOUT_MAX_RANK = 4;
constexpr int PLAN_SCOUTS = 4;
constexpr int STRONG_RANK = 12;
// A decoy of bombs stands at least this many rows from the flag.
constexpr int DECOY_ROW_DISTANCE = 3;

class Area {
 public:
  bool Free(int row, int column) const {
    return row >= 0 && row < rules::ROWS && column >= ComputerSetup::FRONT_COLUMN &&
           column <= ComputerSetup::BACK_COLUMN && !used_[row][column - ComputerSetup::FRONT_COLUMN];
  }
  void Use(int row, int column, const std::string& name, rules::Army& army) {
    used_[row][column - ComputerSetup::FRONT_COLUMN] = true;
    army.entries.push_back({row, column, name});
  }
  // A free tile drawn among the columns [first, last] and rows [top, bottom]; false if none.
  bool Draw(Chance& chance, int first, int last, int top, int bottom, rules::Square& square) const {
    std::vector<rules::Square> free;
    for (int row = top; row <= bottom; ++row)
      for (int column = first; column <= last; ++column)
        if (Free(row, column)) free.emplace_back(row, column);
    if (free.empty()) return false;
    square = free[chance.Range(0, static_cast<int>(free.size()))];
    return true;
  }

 private:
  std::array<std::array<bool, rules::HOME_COLUMNS>, rules::ROWS> used_{};
};

const rules::PieceType* FirstOf(const rules::PieceCatalog& catalog, PieceKind kind, int rank = -1) {
  for (const rules::PieceType& type : catalog.Types())
    if (type.kind == kind && (rank < 0 || type.rank == rank)) return &type;
  return nullptr;
}

}  // namespace

rules::Army ComputerSetup::Random(const rules::PieceCatalog& catalog, Chance& chance, const std::string& flagName) {
  rules::Army army;
  Area area;
  const int flagRow = chance.Range(0, rules::ROWS);
  area.Use(flagRow, BACK_COLUMN, flagName, army);
  rules::Square square;
  int money = GameConstants::TOTAL_MONEY;
  if (const rules::PieceType* bomb = FirstOf(catalog, PieceKind::Bomb)) {
    for (int i = 0; i < GameConstants::MAX_BOMBS; ++i) {
      if (!area.Draw(chance, FRONT_COLUMN, BACK_COLUMN, 0, rules::ROWS - 1, square)) break;
      area.Use(square.row, square.column, bomb->name, army);
      money -= bomb->price;
    }
  }
  std::vector<const rules::PieceType*> zombies;
  for (const rules::PieceType& type : catalog.Types())
    if (type.kind == PieceKind::Zombie) zombies.push_back(&type);
  while (money >= RANDOM_MIN_MONEY && static_cast<int>(army.entries.size()) < AREA_PIECES) {
    std::vector<const rules::PieceType*> affordable;
    for (const rules::PieceType* type : zombies)
      if (type->price <= money) affordable.push_back(type);
    if (affordable.empty() || !area.Draw(chance, FRONT_COLUMN, BACK_COLUMN, 0, rules::ROWS - 1, square)) break;
    const rules::PieceType* type = affordable[chance.Range(0, static_cast<int>(affordable.size()))];
    area.Use(square.row, square.column, type->name, army);
    money -= type->price;
  }
  return army;
}

rules::Army ComputerSetup::Plan(const rules::PieceCatalog& catalog, Chance& chance, const std::string& flagName) {
  rules::Army army;
  Area area;
  const rules::PieceType* bomb = FirstOf(catalog, PieceKind::Bomb);
  int money = GameConstants::TOTAL_MONEY;

  // The flag on the back column, the bombs around it, the rest of the bombs as a decoy on the
  // back column far from it, or anywhere behind the front.
  const int flagRow = chance.Range(0, rules::ROWS);
  area.Use(flagRow, BACK_COLUMN, flagName, army);
  int bombs = 0;
  auto placeBomb = [&](int row, int column) {
    if (!bomb || bombs >= GameConstants::MAX_BOMBS || !area.Free(row, column)) return;
    area.Use(row, column, bomb->name, army);
    money -= bomb->price;
    ++bombs;
  };
  placeBomb(flagRow, BACK_COLUMN - 1);
  placeBomb(flagRow - 1, BACK_COLUMN);
  placeBomb(flagRow + 1, BACK_COLUMN);
  std::vector<int> decoyRows;
  for (int row = 0; row < rules::ROWS; ++row)
    if (std::abs(row - flagRow) >= DECOY_ROW_DISTANCE) decoyRows.push_back(row);
  if (!decoyRows.empty() && chance.Range(0, 2) == 0) {
    const int decoy = decoyRows[chance.Range(0, static_cast<int>(decoyRows.size()))];
    placeBomb(decoy, BACK_COLUMN - 1);
    placeBomb(decoy + (decoy == 0 ? 1 : -1), BACK_COLUMN);
  }
  rules::Square square;
  while (bomb && bombs < GameConstants::MAX_BOMBS &&
         area.Draw(chance, FRONT_COLUMN + 1, BACK_COLUMN, 0, rules::ROWS - 1, square))
    placeBomb(square.row, square.column);

  // The zombies: the core, one or two more strong ones, then cheap fillers while money and
  // room last, always keeping enough money for a cheapest zombie on every place still planned.
  std::vector<int> ranks;
  auto afford = [&](int rank) {
    const rules::PieceType* type = FirstOf(catalog, PieceKind::Zombie, rank);
    if (!type || type->price > money || static_cast<int>(army.entries.size() + ranks.size()) >= AREA_PIECES)
      return false;
    ranks.push_back(rank);
    money -= type->price;
    return true;
  };
  for (int rank : PLAN_CORE) afford(rank);
  const int extras = 1 + chance.Range(0, 2);
  for (int i = 0; i < extras; ++i) afford(PLAN_STRONG_EXTRA[chance.Range(0, std::size(PLAN_STRONG_EXTRA))]);
  for (int misses = 0; misses < 16;)
    if (!afford(PLAN_FILLERS[chance.Range(0, std::size(PLAN_FILLERS))])) ++misses;

  // Where they stand: sappers one to a band of rows and strong zombies spread over the bands,
  // both in the two middle columns; scouts in front; the rest anywhere free.
  const rules::PieceType* zombieOf[rules::RANK_LIMIT] = {};
  for (int rank : ranks) zombieOf[rank] = FirstOf(catalog, PieceKind::Zombie, rank);
  std::vector<int> rest;
  int band = chance.Range(0, 3), scouts = 0;
  std::sort(ranks.begin(), ranks.end(), [](int a, int b) { return a > b; });
  for (int rank : ranks) {
    const bool spread = rank == GameConstants::RANK_OF_SAPPER || rank >= STRONG_RANK;
    const bool scout = rank <= SCOUT_MAX_RANK && scouts < PLAN_SCOUTS;
    bool placed = false;
    if (spread) {
      const int top = 3 * band;
      band = (band + 1) % 3;
      placed = area.Draw(chance, FRONT_COLUMN + 1, BACK_COLUMN - 1, top, top + 2, square);
    } else if (scout) {
      placed = area.Draw(chance, FRONT_COLUMN, FRONT_COLUMN, 0, rules::ROWS - 1, square);
      scouts += placed;
    }
    if (placed)
      area.Use(square.row, square.column, zombieOf[rank]->name, army);
    else
      rest.push_back(rank);
  }
  for (int rank : rest)
    if (area.Draw(chance, FRONT_COLUMN, BACK_COLUMN, 0, rules::ROWS - 1, square))
      area.Use(square.row, square.column, zombieOf[rank]->name, army);
  return army;
}

rules::Army ComputerSetup::FromPlans(const std::vector<rules::Army>& plans, const rules::PieceCatalog& catalog,
                                     Chance& chance, const std::string& flagName) {
  if (plans.empty()) return Plan(catalog, chance, flagName);
  const rules::Army& plan = plans[chance.Range(0, static_cast<int>(plans.size()))];
  return OnComputerColumns(plan, catalog, flagName, chance.Range(0, 2) == 1);
}

rules::Army ComputerSetup::OnComputerColumns(rules::Army army, const rules::PieceCatalog& catalog,
                                             const std::string& flagName, bool upsideDown) {
  for (rules::ArmyEntry& entry : army.entries) {
    entry.column = BACK_COLUMN - entry.column;
    if (upsideDown) entry.row = rules::ROWS - 1 - entry.row;
    if (const rules::PieceType* type = catalog.Find(entry.name); type && type->kind == PieceKind::Flag)
      entry.name = flagName;
  }
  return army;
}

}  // namespace horde::computer
