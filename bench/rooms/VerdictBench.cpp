// The blind referee's last step on a whole fair match: recomputing every commitment, salt and
// draw from both seeds and replaying the record through the rules. The record is a seeded
// match of two built-in armies played through FairMatch to its end (or to a bound of moves),
// every fight opened as an honest game opens it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "rooms/protocol/FairPlay.h"
#include "rooms/protocol/PieceTable.h"
#include "rooms/server/FairMatch.h"
#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/ArmyText.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "rules/Reachable.h"

namespace horde::rooms {
namespace {

struct Side {
  FairPlay::Bytes seed{};
  std::vector<rules::Square> layout;
  std::vector<FairPiece> pieces;
};

const rules::PieceCatalog& Catalog() {
  static const rules::PieceCatalog catalog = [] {
    std::string problem;
    auto read = PieceTable::Read(HORDE_ASSETS_DIR "/scenes/pieces.json", problem);
    if (!read) throw std::runtime_error(problem);
    return *read;
  }();
  return catalog;
}

rules::Army BuiltIn() {
  std::ifstream file(HORDE_ASSETS_DIR "/armies/default.txt");
  std::stringstream text;
  text << file.rdbuf();
  rules::Army army;
  std::string error;
  if (!rules::ParseArmyText(text.str(), army, error)) throw std::runtime_error(error);
  return army;
}

Side SideOf(const rules::Army& army, unsigned char seedByte) {
  Side side;
  side.seed.fill(seedByte);
  for (const auto& entry : army.entries) {
    const rules::PieceType* type = Catalog().Find(entry.name);
    side.layout.push_back(rules::Square(entry.row, entry.column));
    side.pieces.push_back({static_cast<int>(type->kind), type->rank});
  }
  return side;
}

struct Played {
  FairMatch match{"0123456789abcdef0123456789abcdef", {}};
  int moves = 0;
  int fights = 0;
};

// Plays a seeded match with full information: an attack where one is open, but for one
// chance in `calm`, else a step toward the opponent.
std::unique_ptr<Played> PlayMatch(int maxMoves, unsigned calm, unsigned seed) {
  auto played = std::make_unique<Played>();
  FairMatch& match = played->match;
  const rules::Army army = BuiltIn();
  std::array<Side, 2> sides = {SideOf(army, 11), SideOf(army, 22)};
  const auto now = FairMatch::Clock::now();
  std::string problem;
  for (const int side : {LEFT, RIGHT}) {
    std::vector<int> kinds, ranks;
    for (const auto piece : sides[side].pieces) {
      kinds.push_back(piece.kind);
      ranks.push_back(piece.rank);
    }
    const auto sealed = FairPlay::Seal(sides[side].seed, match.Id(), side, kinds, ranks);
    match.Commit(side, sides[side].layout, sealed.commitments, sealed.drawCommitment, now, problem);
  }
  rules::Position position;
  rules::PlaceArmy(position, army, Catalog(), GameSide::LeftSide);
  rules::PlaceArmy(position, army, Catalog(), GameSide::RightSide, true);
  position.Turn(GameSide::LeftSide);
  std::mt19937 choice(seed);
  while (played->moves < maxMoves && match.State() == FairMatch::Phase::Playing) {
    rules::MoveList legal;
    rules::LegalMoves(position, legal);
    if (legal.Empty()) break;
    const int mover = position.Turn() == GameSide::LeftSide ? LEFT : RIGHT;
    std::vector<rules::Move> attacks, forward, any(legal.begin(), legal.end());
    for (const rules::Move each : legal) {
      if (!position.At(each.to).IsEmpty()) attacks.push_back(each);
      if ((each.to.column - each.from.column) * (mover == LEFT ? 1 : -1) > 0) forward.push_back(each);
    }
    const auto& pool = !attacks.empty() && choice() % calm == 0 ? attacks : (!forward.empty() ? forward : any);
    const rules::Move move = pool[choice() % pool.size()];
    match.Move(mover, move, now, problem);
    ++played->moves;
    int draw = rules::NO_DRAW;
    if (match.State() == FairMatch::Phase::Fighting) {
      const FairFight& fight = match.LastFight();
      for (const int side : {LEFT, RIGHT}) {
        const int piece = side == fight.attacker ? fight.attackerPiece : fight.defenderPiece;
        const auto drawSeed = FairPlay::DrawSeed(sides[side].seed, match.Id(), side);
        match.Open(side, fight.number,
                   {sides[side].pieces[piece], FairPlay::Salt(sides[side].seed, match.Id(), side, piece),
                    FairPlay::DrawProof(drawSeed, match.Id(), fight.number)},
                   problem);
      }
      if (match.ResolveFight(now)) throw std::runtime_error("an honest opening was refused");
      draw = match.LastFight().drawnRank;
      ++played->fights;
    }
    const rules::MoveResult result = rules::Play(position, move, draw);
    if (rules::WinnerAfter(position, mover == LEFT ? GameSide::LeftSide : GameSide::RightSide, result)) break;
  }
  if (match.State() == FairMatch::Phase::Playing) match.BeginEnd({FairEnd::Resigned, match.Turn()}, now);
  for (const int side : {LEFT, RIGHT}) match.OpenArmy(side, sides[side].seed, sides[side].pieces);
  return played;
}

void BM_FinalVerification(benchmark::State& state) {
  const auto played = PlayMatch(static_cast<int>(state.range(0)), static_cast<unsigned>(state.range(1)), 3);
  for (auto _ : state) {
    const FairVerdict verdict = Referee::Judge(played->match.Record(), Catalog(), played->match.EndTrigger());
    if (verdict.cheater) state.SkipWithError("an honest match judged a cheat");
    benchmark::DoNotOptimize(verdict);
  }
  state.counters["moves"] = played->moves;
  state.counters["fights"] = played->fights;
}
// Moves at most, one attack taken in so many: a short match, a match played to its end, and
// a long one of cautious players.
BENCHMARK(BM_FinalVerification)->Args({100, 1})->Args({2000, 1})->Args({2000, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde::rooms
