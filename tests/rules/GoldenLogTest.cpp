// The model against the game as it played before the model decided anything: the seeded
// match of the committed golden log, replayed move by move on the model, must give the same
// fights, bombs, flag and deaths, with the same ranks on the same tiles, and the same winner.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "rules/Apply.h"
#include "rules/ArmyPlacement.h"
#include "rules/ArmyText.h"
#include "rules/MatchEnd.h"
#include "rules/MoveCheck.h"
#include "tests/rules/RulesTestHelpers.h"

namespace horde::rules {
namespace {

using nlohmann::json;

std::string Read(const std::string& path) {
  std::ifstream file(std::string(RULES_TEST_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The templates as the scene data gives them.
PieceCatalog SceneCatalog() {
  PieceCatalog catalog;
  const json scene = json::parse(Read("assets/scenes/pieces.json"));
  for (const auto& object : scene["templates"])
    for (const auto& component : object["components"]) {
      const std::string type = component.value("type", "");
      if (type == "Zombie" || type == "Bomb" || type == "Flag")
        catalog.Add({object["name"],
                     type == "Zombie" ? PieceKind::Zombie
                     : type == "Bomb" ? PieceKind::Bomb
                                      : PieceKind::Flag,
                     component.value("rank", 0), component.value("price", 0)});
    }
  return catalog;
}

GameSide SideOf(const json& name) { return name == "LeftSide" ? GameSide::LeftSide : GameSide::RightSide; }
Square SquareOf(const json& piece) { return Square(piece["row"].get<int>(), piece["column"].get<int>()); }

std::string Describe(const std::string& kind, GameSide side, int rank, Square at) {
  return kind + " " + (side == GameSide::LeftSide ? "L" : "R") + std::to_string(rank) + "@" + ToText(at);
}
std::string Describe(const std::string& kind, const json& piece) {
  return Describe(kind, SideOf(piece["side"]), piece["rank"], SquareOf(piece));
}
std::string Describe(const std::string& kind, const EventPiece& piece) {
  return Describe(kind, piece.cell.Side(), piece.cell.Rank(), piece.at);
}

TEST(GoldenLogTest, TheModelDecidesTheGoldenMatchAsTheGameDid) {
  std::vector<json> events;
  json summary;
  std::istringstream lines(Read("tests/sim/golden/match_seed1_forward.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    json value = json::parse(line);
    if (value.contains("event"))
      events.push_back(value);
    else if (value.contains("winner"))
      summary = value;
  }
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events[0]["event"], "match");

  // The local army is the built-in one, mirrored when the computer plays the left side. The
  // computer's pieces come onto the model's board as the log first shows them: a piece that
  // never steps nor is attacked never matters to a decision.
  const PieceCatalog catalog = SceneCatalog();
  Army local;
  std::string error;
  ASSERT_TRUE(ParseArmyText(Read("assets/armies/default.txt"), local, error)) << error;
  const GameSide pcSide = SideOf(events[0]["pcSide"]);
  const GameSide localSide = Opposite(pcSide);
  Position position;
  ASSERT_EQ(PlaceArmy(position, local, catalog, localSide, localSide == GameSide::RightSide), "");
  auto show = [&](const json& piece) {
    if (!position.At(SquareOf(piece)).IsEmpty()) return;
    const PieceType* type = catalog.Find(piece["name"].get<std::string>());
    ASSERT_TRUE(type) << piece;
    position.Put(SquareOf(piece), CellOf(*type, SideOf(piece["side"])));
  };

  std::multiset<std::string> played, decided;
  std::optional<GameSide> winner;
  int steps = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json& event = events[i];
    const std::string kind = event["event"];
    if (kind == "fight" || kind == "bomb") {
      const json& other = kind == "fight" ? event["defender"] : event["bomb"];
      played.insert(Describe(kind, event["attacker"]) + " " + Describe("vs", other) + " " +
                    event["result"].get<std::string>());
    } else if (kind == "flag") {
      played.insert(Describe(kind, event["attacker"]) + " " + Describe("vs", event["flag"]));
    } else if (kind == "death") {
      played.insert(Describe(kind, event["piece"]));
    }
    if (kind != "step") continue;
    ASSERT_FALSE(winner) << "a step after the match was decided: " << event;
    ++steps;
    const json& piece = event["piece"];
    show(piece);
    const Move move{SquareOf(piece), Square(event["to"][0].get<int>(), event["to"][1].get<int>())};
    // The attacked piece is the one revealed as the attack starts.
    for (std::size_t k = i + 1; k < events.size() && events[k]["time"] == event["time"]; ++k)
      if (events[k]["event"] == "reveal" && SquareOf(events[k]["piece"]) == move.to) show(events[k]["piece"]);
    if (steps == 1) position.Turn(SideOf(piece["side"]));
    // A copycat's draw is the rank its fight shows.
    int draw = NO_DRAW;
    if (NeedsDraw(position, move, DrawRule::OnZombie))
      for (std::size_t k = i + 1; k < events.size(); ++k)
        if (events[k]["event"] == "fight" && SquareOf(events[k]["attacker"]) == move.to) {
          draw = events[k]["attacker"]["rank"];
          break;
        }
    ASSERT_EQ(CheckMove(position, move, draw, DrawRule::OnZombie), nullptr) << "step " << steps << " " << event;
    const GameSide mover = position.Turn();
    const Applied applied = Apply(position, move, draw);
    for (const MoveEvent& happened : applied.events) {
      if (happened.kind == EventKind::Fight || happened.kind == EventKind::Bomb)
        decided.insert(Describe(happened.kind == EventKind::Fight ? "fight" : "bomb", happened.piece) + " " +
                       Describe("vs", happened.other) + " " + test::ResultName(happened.result));
      else if (happened.kind == EventKind::Flag)
        decided.insert(Describe("flag", happened.piece) + " " + Describe("vs", happened.other));
      else if (happened.kind == EventKind::Death)
        decided.insert(Describe("death", happened.piece));
    }
    position = applied.position;
    winner = WinnerAfter(position, mover, applied.result);
  }
  EXPECT_EQ(decided, played);
  ASSERT_TRUE(winner);
  EXPECT_EQ(summary["winner"], *winner == localSide ? "local" : "computer");
  EXPECT_EQ(summary["how"], "flag");
  EXPECT_EQ(steps, summary["moves"].get<int>());
}

}  // namespace
}  // namespace horde::rules
