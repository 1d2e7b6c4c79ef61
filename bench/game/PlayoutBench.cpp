// The rules model alone: whole random matches from a full army each to the end, as the
// computer plays (a zombie that can step drawn uniformly, then one of its tiles), and the
// model's hot calls on a full board. No scene, no allocation per move.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameConstants.h"
#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/ArmyText.h"
#include "rules/Playout.h"
#include "rules/Reachable.h"

namespace horde::rules {
namespace {

// A small fast generator (PCG32) with Range as the game's generator has it: [low, high).
class BenchRandom {
 public:
  explicit BenchRandom(std::uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
  }
  int Range(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low);
    return low + static_cast<int>((static_cast<std::uint64_t>(Next()) * span) >> 32);
  }

 private:
  std::uint64_t state_;
};

std::string ReadAsset(const std::string& path) {
  std::ifstream file(std::string(HORDE_ASSETS_DIR) + "/" + path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The templates as the scene data gives them.
PieceCatalog CatalogFromScene() {
  PieceCatalog catalog;
  const auto data = nlohmann::json::parse(ReadAsset("scenes/pieces.json"));
  for (const auto& object : data["templates"]) {
    for (const auto& component : object["components"]) {
      const std::string type = component.value("type", "");
      const PieceKind kind = type == "Zombie" ? PieceKind::Zombie
                             : type == "Bomb" ? PieceKind::Bomb
                             : type == "Flag" ? PieceKind::Flag
                                              : PieceKind::Empty;
      if (kind == PieceKind::Empty) continue;
      catalog.Add({object["name"], kind, component.value("rank", 0), component.value("price", 0)});
    }
  }
  return catalog;
}

struct Setup {
  PieceCatalog catalog = CatalogFromScene();
  Army local;
  std::vector<const PieceType*> zombies;
  const PieceType* bomb = nullptr;
  const PieceType* flag = nullptr;

  Setup() {
    std::string error;
    if (!ParseArmyText(ReadAsset("armies/default.txt"), local, error)) throw std::runtime_error(error);
    for (const PieceType& type : catalog.Types()) {
      if (type.kind == PieceKind::Zombie) zombies.push_back(&type);
      if (type.kind == PieceKind::Bomb) bomb = &type;
      if (type.kind == PieceKind::Flag && type.name != "BlueFlag") flag = &type;
    }
  }

  // The built-in army on the left against a computer army bought as the computer buys it:
  // the flag on the last column, six bombs, then random affordable zombies until less than
  // 2 money is left or 36 pieces stand.
  Position Start(BenchRandom& random) const {
    Position position;
    PlaceArmy(position, local, catalog, GameSide::LeftSide);
    auto freeSquare = [&](int firstColumn) {
      for (;;) {
        const Square square(random.Range(0, ROWS), random.Range(firstColumn, COLUMNS));
        if (position.At(square).IsEmpty()) return square;
      }
    };
    position.Put(freeSquare(COLUMNS - 1), CellOf(*flag, GameSide::RightSide));
    int money = GameConstants::TOTAL_MONEY;
    int pieces = 1;
    for (int i = 0; i < GameConstants::MAX_BOMBS; ++i, ++pieces) {
      position.Put(freeSquare(COLUMNS - HOME_COLUMNS), CellOf(*bomb, GameSide::RightSide));
      money -= bomb->price;
    }
    while (money >= 2 && pieces < GameConstants::MAX_SOLDIERS_FOR_PLAYER + 1) {
      const PieceType* zombie;
      do zombie = zombies[random.Range(0, static_cast<int>(zombies.size()))];
      while (zombie->price > money);
      position.Put(freeSquare(COLUMNS - HOME_COLUMNS), CellOf(*zombie, GameSide::RightSide));
      money -= zombie->price;
      ++pieces;
    }
    position.Turn(static_cast<GameSide>(random.Range(0, 2)));
    return position;
  }
};

const Setup& TheSetup() {
  static const Setup setup;
  return setup;
}

void BM_RandomMatch(benchmark::State& state) {
  const Setup& setup = TheSetup();
  BenchRandom random(1);
  std::int64_t moves = 0, matches = 0, wins = 0, stalls = 0;
  for (auto _ : state) {
    Position position = setup.Start(random);
    const PlayoutResult result = RandomPlayout(position, random);
    moves += result.moves;
    ++matches;
    wins += result.winner.has_value();
    stalls += result.stalled;
    benchmark::DoNotOptimize(position);
  }
  state.counters["moves/match"] = benchmark::Counter(static_cast<double>(moves) / static_cast<double>(matches));
  state.counters["won%"] = benchmark::Counter(100.0 * static_cast<double>(wins) / static_cast<double>(matches));
  state.counters["stalled%"] = benchmark::Counter(100.0 * static_cast<double>(stalls) / static_cast<double>(matches));
  // Rates are per CPU second of the benchmark's thread.
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomMatch)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A mid-match board: both full armies, some moves in.
Position MidMatch() {
  BenchRandom random(7);
  Position position = TheSetup().Start(random);
  RandomPlayout(position, random, 200);
  return position;
}

void BM_LegalMoves(benchmark::State& state) {
  const Position position = MidMatch();
  MoveList moves;
  for (auto _ : state) {
    LegalMoves(position, moves);
    benchmark::DoNotOptimize(moves);
  }
}
BENCHMARK(BM_LegalMoves);

void BM_ApplyWithEvents(benchmark::State& state) {
  const Position position = MidMatch();
  MoveList moves;
  LegalMoves(position, moves);
  int i = 0;
  for (auto _ : state) {
    Applied applied = Apply(position, moves[i], NO_DRAW);
    benchmark::DoNotOptimize(applied);
    if (++i == moves.Size()) i = 0;
  }
}
BENCHMARK(BM_ApplyWithEvents);

}  // namespace
}  // namespace horde::rules
