#include "sim/ScenarioRunner.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/MatchEvents.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/JsonNesting.h"
#include "platform/services/Random.h"
#include "presentation/Globals.h"
#include "rules/ArmyCheck.h"
#include "rules/Square.h"
#include "scenes/GameComponents.h"

namespace horde {

namespace {

// The scene with the board, the piece templates and the sounds, and nothing of a match.
constexpr const char* RULES_SCENE = "Rules_Scene";
// One fixed step per frame, so that every run of a scenario takes the same steps.
constexpr double FRAME_SECONDS = 0.02;
// Game seconds a scenario may run before it counts as never coming to rest.
constexpr double MAX_SCENARIO_SECONDS = 600;

// One scripted move. An `after` of 0 differs from none: 0 makes the move at once, even while the
// last one is still playing, whereas none waits for rest.
struct Move {
  rules::Square from;
  rules::Square to;
  /// Seconds after the previous move; none: once everything has come to rest.
  std::optional<double> after;
};

// One piece to place. The name is only checked for its characters when it is read; whether such a
// piece exists is settled later against the catalog.
struct Entry {
  rules::Square cell;
  std::string name;
};

// The defaults apply to keys the text leaves out. `left` is placed as the local player's army and
// `right` as the enemy's.
struct Scenario {
  std::uint32_t seed = 1;
  bool conceal = true;
  GameSide turn = GameSide::LeftSide;
  std::vector<Entry> left;
  std::vector<Entry> right;
  std::vector<Move> moves;
};

// The board's text form of a tile, "row,column", as the rules read it.
bool ParseCell(const nlohmann::json& value, rules::Square& cell) {
  // On false `cell` is left as it was.
  if (!value.is_string()) return false;
  const auto square = rules::ParseSquare(value.get<std::string>());
  if (square) cell = *square;
  return square.has_value();
}

// "row,column,name": a tile of the board and a name of letters and digits.
bool ParseEntry(const nlohmann::json& value, Entry& entry) {
  if (!value.is_string()) return false;
  const std::string text = value.get<std::string>();
  // In "3,4,Abc" the second comma is at index 3, so "3,4" is the tile and "Abc" the name. Without
  // any comma the inner find gives npos, and npos + 1 wraps to 0; the outer search then finds
  // nothing either and the entry is refused.
  const auto second = text.find(',', text.find(',') + 1);
  if (second == std::string::npos) return false;
  const auto square = rules::ParseSquare(std::string_view(text).substr(0, second));
  if (!square) return false;
  entry.cell = *square;
  entry.name = text.substr(second + 1);
  // A further comma would land in the name and is refused here, as are spaces and an empty name.
  return !entry.name.empty() && std::all_of(entry.name.begin(), entry.name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A value that is not a string equals neither name, so it is refused without a type check; `side`
// is then unchanged.
bool ParseSide(const nlohmann::json& value, GameSide& side) {
  if (value == "LeftSide")
    side = GameSide::LeftSide;
  else if (value == "RightSide")
    side = GameSide::RightSide;
  else
    return false;
  return true;
}

// Reads the scenario; false with `error` naming the first fault.
bool Parse(const std::string& text, Scenario& scenario, std::string& error) {
  // A value nested far deeper than any scenario needs would overrun the stack when a fault
  // quotes it.
  if (JsonNesting::DeeperThan(text)) {
    error = "nested deeper than " + std::to_string(JsonNesting::MAX_DEPTH) + " levels";
    return false;
  }
  // A key given twice would keep only its last value: the reader notes the first such key.
  std::vector<std::set<std::string>> keysOfOpenObjects;
  std::string twice;
  auto noteKeys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) keysOfOpenObjects.emplace_back();
    if (event == Event::object_end && !keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
    if (event == Event::key && !keysOfOpenObjects.empty() &&
        !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second && twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  auto data = nlohmann::json::parse(text, noteKeys, false);
  if (data.is_discarded() || !data.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!twice.empty()) {
    error = "the key \"" + twice + "\" is given twice in one object";
    return false;
  }
  if (auto it = data.find("seed"); it != data.end()) {
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX) {
      error = "\"seed\" must be a whole number from 0 to 4294967295";
      return false;
    }
    scenario.seed = it->get<std::uint32_t>();
  }
  if (auto it = data.find("conceal"); it != data.end()) {
    if (!it->is_boolean()) {
      error = "\"conceal\" must be true or false";
      return false;
    }
    scenario.conceal = it->get<bool>();
  }
  if (auto it = data.find("turn"); it != data.end() && !ParseSide(*it, scenario.turn)) {
    error = "\"turn\" must be \"LeftSide\" or \"RightSide\"";
    return false;
  }
  auto armies = data.find("armies");
  if (armies == data.end() || !armies->is_object()) {
    error = "\"armies\" must be an object with the lists \"LeftSide\" and \"RightSide\"";
    return false;
  }
  for (const auto& [key, list] : armies->items())
    if (key != "LeftSide" && key != "RightSide") {
      error = "\"armies\" has the list \"" + key + "\": a side is \"LeftSide\" or \"RightSide\"";
      return false;
    }
  for (auto [key, list] : {std::pair{"LeftSide", &scenario.left}, std::pair{"RightSide", &scenario.right}}) {
    auto entries = armies->find(key);
    if (entries == armies->end()) continue;
    if (!entries->is_array()) {
      error = std::string("\"armies\".\"") + key + "\" must be a list of \"row,column,name\" entries";
      return false;
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
      Entry entry;
      const auto& value = (*entries)[i];
      if (!ParseEntry(value, entry)) {
        error = std::string(key) + " entry " + std::to_string(i + 1) + " " + value.dump() +
                " is not \"row,column,name\" on the 9 x 12 board with a name of letters and digits";
        return false;
      }
      list->push_back(entry);
    }
  }
  if (auto moves = data.find("moves"); moves != data.end()) {
    if (!moves->is_array()) {
      error = "\"moves\" must be a list";
      return false;
    }
    for (std::size_t i = 0; i < moves->size(); ++i) {
      const auto& value = (*moves)[i];
      Move move;
      const std::string where = "move " + std::to_string(i + 1) + " " + value.dump();
      if (!value.is_object() || !value.contains("from") || !value.contains("to") ||
          !ParseCell(value["from"], move.from) || !ParseCell(value["to"], move.to)) {
        error = where + " needs \"from\" and \"to\" as \"row,column\" on the board";
        return false;
      }
      for (const auto& [key, ignored] : value.items())
        if (key != "from" && key != "to" && key != "after") {
          error = where + " has the key \"" + key + "\": a move has only \"from\", \"to\" and \"after\"";
          return false;
        }
      if (auto after = value.find("after"); after != value.end()) {
        if (!after->is_number() || after->get<double>() < 0 || after->get<double>() > MAX_SCENARIO_SECONDS) {
          error = where + ": \"after\" must be seconds from 0 to 600";
          return false;
        }
        move.after = after->get<double>();
      }
      scenario.moves.push_back(move);
    }
  }
  return true;
}

// The number printed is index + 1, the same count that Parse uses in its messages. Refused moves
// are written straight to `out`, not through the event recorder.
void PrintRefused(std::ostream& out, std::size_t index, const Move& move, const char* reason) {
  nlohmann::ordered_json line;
  line["event"] = "refused";
  // Rounded to milliseconds by adding a half before the cut: 1.2346 s becomes 1235.1, then 1235,
  // then 1.235.
  line["time"] = static_cast<double>(static_cast<long long>(Time().time * 1000 + 0.5)) / 1000;
  line["move"] = index + 1;
  // The braces make a JSON list of row and column; int{} widens the stored values so that they are
  // written as plain numbers.
  line["from"] = {int{move.from.row}, int{move.from.column}};
  line["to"] = {int{move.to.row}, int{move.to.column}};
  line["reason"] = reason;
  out << line.dump() << "\n";
}

// Nothing walks and no fight, death or explosion is still playing.
bool AtRest(Engine& engine) {
  if (engine.Sequences().Count() > 0) return false;
  // A dying zombie that still reads as walking does not hold up the scenario.
  for (Zombie* zombie : engine.FindObjectsOfType<Zombie>())
    if (zombie->IsWalking() && !zombie->IsDying()) return false;
  return true;
}

// Puts the entries in the form rules::CheckBoard takes, so the position can be checked before a
// piece is placed.
rules::Army ArmyOf(const std::vector<Entry>& entries) {
  rules::Army army;
  for (const Entry& entry : entries) army.entries.push_back({entry.cell.row, entry.cell.column, entry.name});
  return army;
}

void PrintBoard(std::ostream& out, SoldierManager& army) {
  std::vector<PlayerSoldier*> pieces;
  for (auto* list : {&army.LocalPlayerList(), &army.EnemyList()})
    for (auto& entry : *list)
      if (entry) pieces.push_back(entry.Get());
  auto cellOf = [](PlayerSoldier* piece) {
    Tile* tile = piece->CurrentTile();
    return tile ? tile->Row() * Globals::COLUMNS + tile->Column() : -1;
  };
  std::stable_sort(pieces.begin(), pieces.end(), [&](auto* a, auto* b) { return cellOf(a) < cellOf(b); });
  for (PlayerSoldier* piece : pieces) {
    ShownPiece where = piece->AsShownPiece();
    nlohmann::ordered_json line;
    line["event"] = "piece";
    line["row"] = where.row;
    line["column"] = where.column;
    line["name"] = where.name;
    line["side"] = MatchEvents::SideName(where.side);
    line["rank"] = where.rank;
    line["concealed"] = piece->IsHidden();
    out << line.dump() << "\n";
  }
}

}  // namespace

int RunScenarioText(const std::string& text, std::ostream& out, std::ostream& err) {
  Scenario scenario;
  std::string error;
  if (!Parse(text, scenario, error)) {
    err << "horde-sim: bad scenario: " << error << "\n";
    return 2;
  }
  RegisterGameComponents();
  // The rules alone: no match, so no computer moves and no turn changes but the scenario's.
  Globals::IS_SINGLE_PLAYER = true;
  HeadlessGame game;
  game.Backend().frameSeconds = FRAME_SECONDS;
  game.Backend().recordFrames = false;
  game.Sounds().recording = false;
  if (!game.LoadScene(RULES_SCENE) || !TileManager::Instance() || !SoldierManager::Instance()) {
    err << "horde-sim: the scene " << RULES_SCENE << " could not be built\n";
    return 2;
  }
  TileManager& board = *TileManager::Instance();
  SoldierManager& army = *SoldierManager::Instance();
  // A scenario board is a position: only the names and the tiles are checked.
  if (std::string fault = rules::CheckBoard(ArmyOf(scenario.left), ArmyOf(scenario.right), army.Catalog());
      !fault.empty()) {
    err << "horde-sim: bad scenario: " << fault << "\n";
    return 2;
  }
  for (auto [entries, isEnemy] : {std::pair{&scenario.left, false}, std::pair{&scenario.right, true}})
    for (const Entry& entry : *entries)
      army.PlaceSoldier(*board.TileAt(entry.cell.row, entry.cell.column), *army.FindPrototype(entry.name), isEnemy);
  Random::InitState(scenario.seed);
  game.Advance();

  MatchEventRecorder events;
  std::size_t printed = 0;
  auto flush = [&] {
    for (; printed < events.Events().size(); ++printed) out << MatchEvents::ToJson(events.Events()[printed]) << "\n";
  };
  if (scenario.conceal) army.HideAllSoldiers();
  army.BuildPosition(scenario.turn);

  Engine& engine = game.GetEngine();
  const double deadline = Time().time + MAX_SCENARIO_SECONDS;
  auto runUntil = [&](const std::function<bool()>& done) {
    while (!done()) {
      if (Time().time > deadline) return false;
      game.Advance();
      flush();
    }
    return true;
  };
  for (std::size_t i = 0; i < scenario.moves.size(); ++i) {
    const Move& move = scenario.moves[i];
    bool rested =
        move.after
            ? runUntil([&, until = Time().time + *move.after - FRAME_SECONDS / 2] { return Time().time >= until; })
            : runUntil([&] { return AtRest(engine); });
    if (!rested) {
      // The cap is on the whole run: waits of "after" count toward it as well.
      err << "horde-sim: the scenario " << (move.after ? "waited past " : "did not come to rest within ")
          << MAX_SCENARIO_SECONDS << " s of game time\n";
      return 1;
    }
    Tile& from = *board.TileAt(move.from.row, move.from.column);
    Tile& to = *board.TileAt(move.to.row, move.to.column);
    // The game's own rule of selection. A scenario plays both sides: the player asking is the
    // one whose zombie the move names (on an empty tile or a bomb, the side to move).
    auto* zombie = dynamic_cast<Zombie*>(from.Soldier());
    const GameSide asking = zombie ? zombie->CurrentSide() : board.Match().Turn();
    const char* reason = board.Match().SelectionRefusal(from, rules::Selector{asking});
    if (!reason && !zombie) reason = "no zombie on that tile";
    if (reason) {
      PrintRefused(out, i, move, reason);
      continue;
    }
    // As a press selects a zombie: the previous selection is dropped, the reachable tiles
    // are marked; then the press on the chosen tile.
    army.MarkSelectedSoldier(*zombie);
    zombie->MarkAvailableTilesToStep();
    if (!to.IsReadyToStep()) {
      zombie->UnMarkAvailableTilesToStep();
      PrintRefused(out, i, move, "the tile cannot be reached");
      continue;
    }
    to.MakeStep();
    flush();
  }
  if (!runUntil([&] { return AtRest(engine); })) {
    err << "horde-sim: the scenario did not come to rest within " << MAX_SCENARIO_SECONDS << " s of game time\n";
    return 1;
  }
  flush();
  PrintBoard(out, army);
  return 0;
}

// A file that cannot be opened gives 2. An empty one is passed on as empty text, which Parse
// refuses as not being a JSON object, so it gives 2 as well.
int RunScenario(const std::string& path, std::ostream& out, std::ostream& err) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err << "horde-sim: cannot read the scenario file " << path << "\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  return RunScenarioText(text.str(), out, err);
}

}  // namespace horde
