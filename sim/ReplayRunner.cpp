/*
 * Turns a recorded match into JSON event lines followed by one result line. RunReplay drives the
 * work: it takes the piece catalog from a scene, has the replay loaded and checked against it, and
 * writes to the output only after both succeed. Each event joins two sources through an index: the
 * raw replay line gives time, kind and side, the checked line gives the pieces and the outcome.
 */
#include "sim/ReplayRunner.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "armies/SoldierManager.h"
#include "menu/ReplayLibrary.h"
#include "pieces/MatchEvents.h"
#include "platform/headless/HeadlessGame.h"
#include "rules/Replay.h"
#include "scenes/GameComponents.h"

namespace horde {

namespace {

// The scene that brings the piece templates and nothing of a match.
constexpr const char* TEMPLATES_SCENE = "Rules_Scene";

ShownPiece Named(const rules::EventPiece& piece, const std::string& name) {
  ShownPiece named;
  named.name = name;
  named.side = piece.cell.Side();
  named.rank = piece.cell.Rank();
  named.row = piece.at.row;
  named.column = piece.at.column;
  return named;
}

// Cuts the opening brace and puts a new one with the index in front, so {"event":"match"} becomes
// {"match":0,"event":"match"}. The input must be an object with at least one key, or the added
// comma would break the JSON.
std::string WithMatchIndex(const std::string& json) { return "{\"match\":0," + json.substr(1); }

}  // namespace

bool SceneCatalog(const std::string& assetsDir, rules::PieceCatalog& catalog, std::string& error) {
  RegisterGameComponents();
  HeadlessGame game(assetsDir);
  if (!game.LoadScene(TEMPLATES_SCENE) || !SoldierManager::Instance()) {
    error = std::string("the scene ") + TEMPLATES_SCENE + " could not be built";
    return false;
  }
  // Assigned while the headless game still exists; the game ends with this function, but the
  // caller goes on using the catalog.
  catalog = SoldierManager::Instance()->Catalog();
  return true;
}

bool LoadReplay(const std::string& path, const rules::PieceCatalog& catalog, rules::Replay& replay,
                rules::CheckedReplay& checked, std::string& error) {
  const std::string why = ReplayLibrary::Load(path, catalog, replay, checked);
  // An empty reason means success; any other text gets the path put in front.
  if (why.empty()) return true;
  error = path + ": " + why;
  return false;
}

std::vector<std::string> ReplayEventLines(const rules::Replay& replay, const rules::CheckedReplay& checked) {
  std::vector<std::string> lines;
  const double start = static_cast<double>(replay.startMillis) / 1000;
  // Only a single-player replay gets a header line. The computer's side is derived as the one
  // opposite the replay's player.
  if (replay.mode == "single") {
    nlohmann::ordered_json header = {{"event", "match"}, {"time", start}};
    if (replay.seed) header["seed"] = *replay.seed;
    header["pcSide"] = MatchEvents::SideName(Opposite(replay.player));
    header["localPieces"] = replay.armies[static_cast<int>(replay.player)].entries.size();
    lines.push_back(WithMatchIndex(header.dump()));
  }
  for (const rules::CheckedLine& checkedLine : checked.lines) {
    // The checked line stores its position in replay.lines, so the two lists need not run in step.
    const rules::ReplayLine& line = replay.lines[static_cast<std::size_t>(checkedLine.index)];
    const rules::MoveEvent& decided = checkedLine.event;
    MatchEvent event;
    event.time = static_cast<double>(line.millis) / 1000;
    event.piece = Named(decided.piece, checkedLine.name);
    event.other = Named(decided.other, checkedLine.otherName);
    event.result = decided.result;
    switch (line.kind) {
      case rules::ReplayLineKind::Turn:
        event.kind = MatchEventKind::Turn;
        event.side = line.side;
        break;
      case rules::ReplayLineKind::Move:
        event.kind = MatchEventKind::Step;
        event.toRow = line.move.to.row;
        event.toColumn = line.move.to.column;
        break;
      case rules::ReplayLineKind::Reveal:
        event.kind = MatchEventKind::Reveal;
        break;
      case rules::ReplayLineKind::Death:
        event.kind = MatchEventKind::Death;
        break;
      case rules::ReplayLineKind::Fight:
        event.kind = MatchEventKind::Fight;
        break;
      case rules::ReplayLineKind::Bomb:
        event.kind = MatchEventKind::Bomb;
        break;
      case rules::ReplayLineKind::Flag:
        event.kind = MatchEventKind::Flag;
        break;
      case rules::ReplayLineKind::End:
        // An end the match itself said: one without a winner the runner saw, not the match.
        if (!line.hasWinner) continue;
        // The continue above leaves this whole pass of the loop, not just the switch, so an end
        // without a winner also prints none of the reveals below.
        event.kind = MatchEventKind::Win;
        event.side = line.side;
        event.how = line.reason;
        break;
    }
    lines.push_back(WithMatchIndex(MatchEvents::ToJson(event)));
    if (line.kind != rules::ReplayLineKind::End) continue;
    // Pieces shown at the end follow the win line and carry its time.
    for (const rules::CheckedLine& shown : checked.shownAtEnd) {
      MatchEvent reveal;
      reveal.kind = MatchEventKind::Reveal;
      reveal.time = event.time;
      reveal.piece = Named(shown.event.piece, shown.name);
      lines.push_back(WithMatchIndex(MatchEvents::ToJson(reveal)));
    }
  }
  return lines;
}

int RunReplay(const std::string& path, std::ostream& out, std::ostream& err, const std::string& assetsDir) {
  rules::PieceCatalog catalog;
  std::string error;
  rules::Replay replay;
  rules::CheckedReplay checked;
  if (!SceneCatalog(assetsDir, catalog, error) || !LoadReplay(path, catalog, replay, checked, error)) {
    err << "horde-sim: " << error << "\n";
    return 2;
  }
  // Printing starts after the whole check has passed, so a refused replay leaves nothing on out.
  for (const auto& line : ReplayEventLines(replay, checked)) out << line << "\n";
  const rules::ReplayLine* end = replay.End();
  std::string winner;
  // Stays empty without a winner. If the player is LeftSide and RightSide won, mode "single" gives
  // "computer" and any other mode "opponent".
  if (end->hasWinner) winner = end->side == replay.player ? "local" : replay.mode == "single" ? "computer" : "opponent";
  nlohmann::ordered_json result = {{"match", 0}};
  if (replay.seed) result["seed"] = *replay.seed;
  result["winner"] = winner;
  result["how"] = end->reason;
  result["moves"] = replay.Moves();
  out << result.dump() << "\n";
  return 0;
}

}  // namespace horde
