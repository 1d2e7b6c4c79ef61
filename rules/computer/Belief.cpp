/*
 * Turns what one player has seen of the opponent's army into limits on what is still concealed,
 * then draws random armies within them. The constructor does the accounting once, and each draw
 * starts from its totals without changing them: first the flag, then the bombs, then zombies for
 * the places left over. The object keeps references to the view and the values, so both must
 * outlive it, and a changed view needs a new object.
 */
#include "rules/computer/Belief.h"

#include <algorithm>
#include <cstdlib>

#include "core/GameConstants.h"

namespace horde::computer {

namespace {

using rules::Cell;
using rules::PieceKind;

// Weight of the flag on a player's back column; each column away from it takes one off, down to 1.
// For LeftSide, columns 0 to 3 weigh 4, 3, 2 and 1.
constexpr int BACK_COLUMN_WEIGHT = 4;
// A player's bombs tend to guard the flag.
constexpr int BOMB_BESIDE_FLAG_WEIGHT = 3;

int BackColumn(GameSide side) { return side == GameSide::LeftSide ? 0 : rules::COLUMNS - 1; }

bool Beside(int a, int b) { return rules::Distance(a, b) == 1; }

// An index below `weights.size()`, each as likely as its weight.
int Weighted(SeededChance& random, const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  if (total <= 0) return random.Draw(0, static_cast<int>(weights.size()));
  int draw = random.Draw(0, total);
  // Takes each weight off the draw until the rest falls inside one. With weights 4, 1, 3 and a
  // draw of 5, the 5 becomes 1, then 0, which is below 3, so index 2 comes out.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (draw < weights[i]) return static_cast<int>(i);
    draw -= weights[i];
  }
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace

Belief::Belief(const PlayerView& view, const PieceValues& values) : view_(view), values_(values) {
  const GameSide opponent = view.Opponent();
  const ArmyLimits& limits = view.OpponentLimits();
  int spent = 0, sappersSeen = 0;
  for (int i = 0; i < rules::SQUARES; ++i) {
    const Cell cell = view.At(i);
    if (cell.IsEmpty() || cell.Side() != opponent) continue;
    if (view.IsUnknown(i)) {
      unknown_.push_back(i);
      if (!cell.HasMoved()) unmoved_.push_back(i);
      continue;
    }
    if (cell.Kind() == PieceKind::Zombie) {
      spent += std::max(0, values.ZombiePrice(cell.Rank()));
      sappersSeen += cell.Rank() == GameConstants::RANK_OF_SAPPER;
    } else if (cell.Kind() == PieceKind::Bomb) {
      spent += values.BombPrice();
    }
  }
  for (int rank = 0; rank < rules::RANK_LIMIT; ++rank) {
    const int lost = view.Lost(opponent, PieceKind::Zombie, rank);
    spent += lost * std::max(0, values.ZombiePrice(rank));
    if (rank == GameConstants::RANK_OF_SAPPER) sappersSeen += lost;
  }
  const int bombsLost = view.Lost(opponent, PieceKind::Bomb);
  int bombsSeen = bombsLost;
  for (int i = 0; i < rules::SQUARES; ++i) {
    const Cell cell = view.At(i);
    if (!view.IsUnknown(i) && !cell.IsEmpty() && cell.Side() == opponent && cell.Kind() == PieceKind::Bomb) ++bombsSeen;
  }
  // Revealed bombs still on the board were paid for in the first pass, so only the lost ones are
  // added here.
  spent += bombsLost * values.BombPrice();

  flagInPlay_ = !view.FlagTakenBy() && view.Lost(opponent, PieceKind::Flag) == 0 && !unmoved_.empty();
  for (int i = 0; i < rules::SQUARES; ++i)
    if (!view.IsUnknown(i) && view.At(i).Kind() == PieceKind::Flag && view.At(i).Side() == opponent)
      flagInPlay_ = false;  // a flag in the open is no concealed piece's secret
  // The flag needs one unmoved place of its own, so bombs can fill only the rest. With five
  // unmoved pieces, the flag in play and one of six bombs seen, five bombs could remain but only
  // four fit.
  const int bombRoom = static_cast<int>(unmoved_.size()) - (flagInPlay_ ? 1 : 0);
  bombsMax_ = std::clamp(limits.maxBombs - bombsSeen, 0, std::max(0, bombRoom));
  bombsMin_ = std::clamp(limits.minBombs - bombsSeen, 0, bombsMax_);
  moneyLeft_ = limits.budget - spent;
  // Stops at zero once the limit is used up, because a negative value would mean no limit.
  sappersLeft_ = limits.maxSappers < 0 ? -1 : std::max(0, limits.maxSappers - sappersSeen);
}

// A weight of zero rules a place out, which happens only for armies known to keep the flag on the
// back column. Otherwise the floor of 1 keeps every unmoved piece possible, however far forward it
// stands.
int Belief::FlagWeight(int index) const {
  const int column = rules::Square::OfIndex(index).column;
  const int fromBack = std::abs(column - BackColumn(view_.Opponent()));
  if (view_.OpponentLimits().flagOnBackColumn) return fromBack == 0 ? 1 : 0;
  return std::max(1, BACK_COLUMN_WEIGHT - fromBack);
}

bool Belief::IsCertainFlag(int index) const {
  if (!flagInPlay_) return false;
  int places = 0, only = -1;
  for (int i : unmoved_)
    if (FlagWeight(i) > 0) ++places, only = i;
  // With no likely place left every unmoved piece may be the flag, as Sample draws it.
  if (places == 0) places = static_cast<int>(unmoved_.size()), only = unmoved_.back();
  return places == 1 && only == index;
}

void Belief::Sample(SeededChance& random, std::vector<Cell>& cells) const {
  const GameSide opponent = view_.Opponent();
  const int count = static_cast<int>(unknown_.size());
  cells.assign(count, Cell());
  // Which of the unknown pieces (by position in unknown_) are taken by the flag and bombs.
  std::vector<char> taken(count, 0);
  std::vector<int> slotOf(rules::SQUARES, -1);
  for (int k = 0; k < count; ++k) slotOf[unknown_[k]] = k;

  int flagIndex = -1;
  if (flagInPlay_) {
    std::vector<int> weights;
    weights.reserve(unmoved_.size());
    bool any = false;
    for (int i : unmoved_) {
      weights.push_back(FlagWeight(i));
      any = any || weights.back() > 0;
    }
    if (!any) std::fill(weights.begin(), weights.end(), 1);
    flagIndex = unmoved_[Weighted(random, weights)];
    cells[slotOf[flagIndex]] = Cell::Flag(opponent);
    taken[slotOf[flagIndex]] = 1;
  }

  // Bombs: the Easy computer's count is known; a player's leans to the most it may have.
  int bombs = bombsMin_;
  // The larger of two draws makes high counts likelier: between 0 and 1, three of the four pairs
  // of draws give 1.
  if (bombsMax_ > bombsMin_)
    bombs = std::max(random.Draw(bombsMin_, bombsMax_ + 1), random.Draw(bombsMin_, bombsMax_ + 1));
  const int bombPrice = values_.BombPrice();
  const int zombieCount = count - (flagIndex >= 0 ? 1 : 0) - bombs;
  while (bombs > bombsMin_ && moneyLeft_ - bombs * bombPrice < zombieCount * values_.CheapestZombie()) --bombs;
  const bool byFlag = !view_.OpponentLimits().flagOnBackColumn && flagIndex >= 0;
  for (int b = 0; b < bombs; ++b) {
    std::vector<int> places, weights;
    for (int i : unmoved_)
      if (!taken[slotOf[i]]) {
        places.push_back(i);
        weights.push_back(byFlag && Beside(i, flagIndex) ? BOMB_BESIDE_FLAG_WEIGHT : 1);
      }
    if (places.empty()) break;
    const int at = places[Weighted(random, weights)];
    cells[slotOf[at]] = Cell::Bomb(opponent);
    taken[slotOf[at]] = 1;
  }

  // Zombies: drawn one by one among the ranks the money left still allows with a zombie
  // for every place after it, then dealt out to the places at random.
  std::vector<int> free;
  // Moved pieces were no candidates for the flag or a bomb, so they all end up here and become
  // zombies.
  for (int k = 0; k < count; ++k)
    if (!taken[k]) free.push_back(k);
  int money = moneyLeft_ - bombs * bombPrice;
  int sappers = sappersLeft_;
  std::array<int, rules::RANK_LIMIT> allowed{};
  for (std::size_t z = 0; z < free.size(); ++z) {
    const int after = static_cast<int>(free.size() - z - 1);
    int options = 0, cheapestRank = -1;
    for (int rank = 0; rank < rules::RANK_LIMIT; ++rank) {
      if (!values_.HasRank(rank)) continue;
      if (rank == GameConstants::RANK_OF_SAPPER && sappers == 0) continue;
      const int price = values_.ZombiePrice(rank);
      if (cheapestRank < 0 || price < values_.ZombiePrice(cheapestRank)) cheapestRank = rank;
      // Keeps back the cheapest price for each zombie still to come. With 100 left, two to follow
      // and a cheapest price of 10, this one may cost up to 80.
      if (price <= money - after * values_.CheapestZombie()) allowed[options++] = rank;
    }
    // If no rank fits the money, the cheapest permitted one is used anyway, since every place must
    // hold a piece.
    const int rank = options > 0 ? allowed[random.Draw(0, options)] : std::max(cheapestRank, 0);
    money -= std::max(0, values_.ZombiePrice(rank));
    if (rank == GameConstants::RANK_OF_SAPPER && sappers > 0) --sappers;
    // Deal to a random remaining place: swap the chosen place to the front part.
    const int pick = random.Draw(static_cast<int>(z), static_cast<int>(free.size()));
    // Spending can only narrow the choice for later draws, so without this swap the dearer zombies
    // would lean towards the low board indices.
    std::swap(free[z], free[pick]);
    cells[free[z]] = Cell::Zombie(rank, opponent);
  }
}

rules::Position Belief::SamplePosition(SeededChance& random) const {
  std::vector<Cell> cells;
  Sample(random, cells);
  return view_.Fill(cells);
}

std::vector<PieceOdds> Belief::Odds(SeededChance& random, int samples) const {
  std::vector<PieceOdds> odds(rules::SQUARES);
  if (samples <= 0) return odds;
  std::vector<Cell> cells;
  // Each sample gives every unknown piece exactly one identity, so a piece's odds add up to 1
  // apart from rounding.
  const double share = 1.0 / samples;
  for (int s = 0; s < samples; ++s) {
    Sample(random, cells);
    for (std::size_t k = 0; k < unknown_.size(); ++k) {
      PieceOdds& piece = odds[unknown_[k]];
      const Cell cell = cells[k];
      if (cell.Kind() == PieceKind::Flag)
        piece.flag += share;
      else if (cell.Kind() == PieceKind::Bomb)
        piece.bomb += share;
      else
        piece.rank[cell.Rank()] += share;
    }
  }
  return odds;
}

}  // namespace horde::computer
