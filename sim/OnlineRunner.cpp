#include "sim/OnlineRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>
#include <vector>

#include "armies/ArmyFile.h"
#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "match/ReplayRecorder.h"
#include "multiplayer/MultiPlayerManager.h"
#include "pieces/MatchEvents.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"
#include "sim/SimArmy.h"

namespace horde {

namespace {

using Clock = std::chrono::steady_clock;

// One fixed step per frame, as --match plays.
constexpr double SIM_FRAME_SECONDS = 0.02;
// SetUp loads this scene and starts pairing from it; the switch to the match scene follows once
// the pairing phase has become InMatch.
constexpr const char* MENU_SCENE = "Rules_Scene";
// After its end a match stays connected this long, so that its last message (the quit of a
// clock that ran out) leaves before the connection closes.
constexpr auto LINGER = std::chrono::milliseconds(500);
// A pairing frame covers the real time since the last one, up to this much.
constexpr double MAX_PAIRING_FRAME_SECONDS = 0.1;
// A stand-in makes at most one move in this much real time: a simulated player is far quicker
// than a person, and the service allows each connection 50 requests a second.
constexpr auto MIN_TIME_BETWEEN_MOVES = std::chrono::milliseconds(40);
// A round in which no match needs game time waits this long for the network.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(1);

// The events both devices see alike: a reveal is only seen by the side the piece was hidden
// from, the end's message is each side's own, and a turn change comes before the mover's step
// on its own device but after it on the other. (A captured flag is compared without its name.)
bool SharedEvent(const nlohmann::json& event) {
  // The event must be a JSON object, which EventDigest checks first, since value() throws on other
  // types. An object without "event" gives an empty kind and counts as shared.
  const std::string kind = event.value("event", "");
  return kind != "reveal" && kind != "win" && kind != "match" && kind != "turn";
}

// Reads from the engine that is current. Missing globals, a missing element or one without a Text
// all give an empty string, so results can be recorded even when the result window was never
// built.
std::string TextOf(const std::string& element) {
  auto* globals = Globals::Instance();
  auto* object = globals ? globals->StageObject(element) : nullptr;
  auto* text = object ? object->GetComponent<Text>() : nullptr;
  return text ? text->GetText() : "";
}

// The pairing phase's name, so that a match that never started says where it stopped.
const char* PhaseName(MultiPlayerManager::Phase phase) {
  static constexpr const char* NAMES[] = {"idle",    "connecting", "searching", "inspecting", "creating", "joining",
                                          "waiting", "starting",   "in match",  "over",       "resuming"};
  return NAMES[static_cast<int>(phase)];
}

struct OnlinePlay {
  enum class State { Playing, Lingering, Done };
  int index = 0;
  std::unique_ptr<HeadlessGame> game;
  std::unique_ptr<LocalStandIn> standIn;
  std::vector<std::string> events;
  State state = State::Playing;
  Clock::time_point lingerUntil;
  Clock::time_point lastFrame = Clock::now();
  Clock::time_point lastMove;
  int ownMoves = 0;
  int moves = 0;
  bool won = false;
  GameSide winSide = GameSide::LeftSide;
  nlohmann::ordered_json result;
  std::unique_ptr<ReplayRecorder> recorder;
  std::string replay;
};

}  // namespace

std::string EventDigest(const std::vector<std::string>& events) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const std::string& line : events) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object() || !SharedEvent(event)) continue;
    event.erase("time");
    event.erase("match");
    // Each device names its own flag "BlueFlag" and the opponent's "RedFlag".
    if (event.contains("flag")) event["flag"]["name"] = "Flag";
    if (event.value("event", "") == "step" && event["piece"].is_object()) {
      event["piece"].erase("name");
      event["piece"].erase("rank");
    }
    for (char c : event.dump() + "\n") {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

namespace {

bool SetUp(OnlinePlay& match, const OnlineOptions& options, const std::vector<ArmyEntry>& army) {
  match.game = std::make_unique<HeadlessGame>(options.assetsDir);
  HeadlessGame& game = *match.game;
  game.GetEngine().MakeCurrent();
  game.Backend().frameSeconds = SIM_FRAME_SECONDS;
  game.Backend().recordFrames = false;
  game.Sounds().recording = false;
  PreferenceStore::UseOwnInCurrentEngine();
  PreferenceStore::Shared().SetString("Username", options.name);
  ArmyFile::StoreAsStrategy(army);
  if (!game.LoadScene(MENU_SCENE)) return false;
  game.Advance();
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return false;
  if (soldiers->LocalPlayerList().empty()) soldiers->LoadStrategy();
  game.GetEngine().CreateObject("MultiPlayerManager").AddComponent<MultiPlayerManager>();
  Globals::IS_SINGLE_PLAYER = false;
  game.Advance();
  match.standIn =
      std::make_unique<LocalStandIn>(game, options.seed + static_cast<std::uint32_t>(match.index), options.play);
  OnlinePlay* self = &match;
  MatchEvents::AddListener([self](const MatchEvent& event) {
    self->events.push_back(MatchEvents::ToJson(event));
    if (event.kind == MatchEventKind::Step) ++self->moves;
    if (event.kind == MatchEventKind::Win) {
      self->won = true;
      self->winSide = event.side;
      self->result["how"] = event.how;
    }
  });
  if (!options.record.empty()) match.recorder = std::make_unique<ReplayRecorder>();
  auto* multi = MultiPlayerManager::Instance();
  if (!multi) return false;
  if (options.resume)
    multi->ResumeMatch();
  else
    multi->ConnectGame();
  return true;
}

void Record(OnlinePlay& match, const std::string& how) {
  auto* multi = MultiPlayerManager::Instance();
  nlohmann::ordered_json line;
  line["match"] = match.index;
  line["room"] = multi ? multi->RoomId() : "";
  line["side"] = MatchEvents::SideName(multi ? multi->PlayerSide() : GameSide::LeftSide);
  line["opponent"] = multi ? multi->RealEnemyUsername() : "";
  line["winner"] = !match.won ? "" : multi && match.winSide == multi->PlayerSide() ? "local" : "opponent";
  line["winSide"] = match.won ? MatchEvents::SideName(match.winSide) : "";
  line["how"] = !how.empty() ? how : match.result.is_object() ? match.result.value("how", "") : "";
  line["title"] = TextOf("TitleWinner");
  line["message"] = TextOf("MsgWinner");
  line["moves"] = match.moves;
  line["digest"] = EventDigest(match.events);
  match.result = line;
  // The match's engine is current: its recorder stops listening there.
  if (match.recorder) {
    if (multi) multi->OpenedArmyInto(*match.recorder);
    match.replay = rules::WriteReplay(match.recorder->Finished(!how.empty() && how != "fault" ? how : "unfinished"));
    match.recorder.reset();
  }
}

// Ends the match at once, without lingering. The result is recorded before the game is destroyed,
// since Record still reads from it, and Done keeps RunOnline from stepping the match again.
void Fault(OnlinePlay& match, const std::string& fault) {
  Record(match, "fault");
  match.result["fault"] = fault;
  match.state = OnlinePlay::State::Done;
  match.game.reset();
}

void Linger(OnlinePlay& match) {
  match.state = OnlinePlay::State::Lingering;
  match.lingerUntil = Clock::now() + LINGER;
}

// Runs one frame of the match; true when it needed game time (false: it only waits for the
// network, and its game time stands still).
bool Step(OnlinePlay& match, const OnlineOptions& options) {
  Engine& engine = match.game->GetEngine();
  engine.MakeCurrent();
  if (match.state == OnlinePlay::State::Lingering) {
    engine.RunFrame(0);
    if (Clock::now() >= match.lingerUntil) {
      match.state = OnlinePlay::State::Done;
      match.game.reset();
    }
    return false;
  }
  auto* multi = MultiPlayerManager::Instance();
  GameManager* manager = GameManager::Instance();
  const bool running = manager && Globals::IS_IN_GAME;
  // The end: WinGame has run (a captured flag sets IsGameOver 1.5 s before it).
  if (running && manager->IsGameOver() && manager->IsPaused()) {
    // An end without a winner: the room service stopped under the match.
    Record(match, match.won ? "" : "cut off");
    Linger(match);
    return false;
  }
  if (!multi) {
    Fault(match, "the online manager is gone");
    return false;
  }
  if (multi->CurrentPhase() == MultiPlayerManager::Phase::Idle) {
    // The simulator's scene has no status window; the manager keeps what it would show.
    Fault(match, "pairing ended: " + multi->Status());
    return false;
  }
  if (!running) {
    // Pairing waits for the network in real time (its look-again and join timeouts count
    // real seconds); the switch to the match scene is a fade that needs frames.
    const bool switching = multi->CurrentPhase() == MultiPlayerManager::Phase::InMatch;
    const auto now = Clock::now();
    const double waited = std::chrono::duration<double>(now - match.lastFrame).count();
    match.lastFrame = now;
    engine.RunFrame(switching ? SIM_FRAME_SECONDS : std::min(waited, MAX_PAIRING_FRAME_SECONDS));
    return switching;
  }
  // The board is set and no move is made yet: the replay takes the armies now.
  if (match.recorder) match.recorder->Begin();
  // Every event the match decided has been shown: a move has played out (the turn clock may
  // still run).
  const SoldierManager* soldiers = SoldierManager::Instance();
  const bool atRest = !soldiers || soldiers->IsBoardAtRest();
  // A resumed match plays its events again first: the stand-in waits for the board to stand
  // where the service's does.
  if (multi->IsMyTurn() && atRest && !multi->IsRebuilding()) {
    if (options.leaveAfter >= 0 && match.ownMoves >= options.leaveAfter) {
      Record(match, "left");
      manager->QuitGame();
      Linger(match);
      return true;
    }
    if (options.idleAfter < 0 || match.ownMoves < options.idleAfter) {
      // Waiting for its next move, the player's game time stands still, its clock too.
      if (Clock::now() - match.lastMove < MIN_TIME_BETWEEN_MOVES) {
        engine.RunFrame(0);
        return false;
      }
      if (match.standIn->TryMove()) {
        ++match.ownMoves;
        match.lastMove = Clock::now();
        return true;
      }
    }
  } else if (!multi->IsMyTurn() && atRest) {
    engine.RunFrame(0);
    return false;
  }
  engine.RunFrame(SIM_FRAME_SECONDS);
  return true;
}

}  // namespace

int RunOnline(const OnlineOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ArmyEntry> army;
  std::string error;
  const std::string armyPath =
      options.armyFile.empty() ? options.assetsDir + "/" + ArmyFile::DEFAULT_ARMY : options.armyFile;
  if (!ReadSimArmy(armyPath, options.assetsDir, ArmyNeed::Playable, army, error)) {
    err << "horde-sim: " << error << "\n";
    return 2;
  }
  RegisterGameComponents();
  std::vector<std::unique_ptr<OnlinePlay>> matches;
  for (int i = 0; i < options.matches; ++i) {
    auto match = std::make_unique<OnlinePlay>();
    match->index = i;
    if (!SetUp(*match, options, army)) {
      err << "horde-sim: match " << i << " could not be set up\n";
      return 2;
    }
    matches.push_back(std::move(match));
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000));
  for (;;) {
    bool busy = false;
    bool open = false;
    for (auto& match : matches) {
      if (match->state == OnlinePlay::State::Done) continue;
      open = true;
      busy = Step(*match, options) || busy;
    }
    if (!open) break;
    if (Clock::now() > deadline) {
      for (auto& match : matches)
        if (match->state != OnlinePlay::State::Done) {
          match->game->GetEngine().MakeCurrent();
          auto* multi = MultiPlayerManager::Instance();
          const bool myTurn = multi && multi->IsMyTurn();
          Fault(*match, std::string("the match did not end in time (") +
                            (GameManager::Instance() ? myTurn ? "its own turn" : "the opponent's turn"
                             : multi                 ? std::string("pairing, ") + PhaseName(multi->CurrentPhase())
                                                     : std::string("pairing")) +
                            ")");
        }
      break;
    }
    if (!busy) std::this_thread::sleep_for(IDLE_WAIT);
  }

  std::error_code code;
  int won = 0, lost = 0, left = 0, cutOff = 0, faults = 0;
  for (auto& match : matches) {
    if (!options.record.empty()) {
      const std::string path =
          options.matches == 1 ? options.record : options.record + "/match-" + std::to_string(match->index) + ".replay";
      if (options.matches > 1) std::filesystem::create_directories(options.record, code);
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << match->replay;
      file.close();
      if (!file) {
        err << "horde-sim: the replay " << path << " could not be written\n";
        return 2;
      }
    }
    if (!options.quiet)
      for (const auto& event : match->events) out << "{\"match\":" << match->index << "," << event.substr(1) << "\n";
    out << match->result.dump() << "\n";
    const std::string how = match->result.value("how", "");
    const std::string winner = match->result.value("winner", "");
    if (how == "fault") {
      ++faults;
      err << "horde-sim: match " << match->index << ": " << match->result.value("fault", "") << "\n";
    } else if (how == "left") {
      ++left;
    } else if (how == "cut off") {
      ++cutOff;
    } else if (winner == "local") {
      ++won;
    } else {
      ++lost;
    }
  }
  out << nlohmann::ordered_json({{"summary",
                                  {{"matches", options.matches},
                                   {"won", won},
                                   {"lost", lost},
                                   {"left", left},
                                   {"cutOff", cutOff},
                                   {"faults", faults}}}})
             .dump()
      << "\n";
  return faults ? 1 : 0;
}

}  // namespace horde

namespace horde {

namespace {

constexpr const char* ONLINE_USAGE =
    "usage: horde-sim --online --settings FILE [--name NAME] [--seed N] [--matches N] [--army FILE]\n"
    "                 [--player random|forward] [--idle-after N] [--leave-after N] [--timeout S]\n"
    "                 [--quiet] [--log] [--record FILE] [--resume]\n"
    "  --settings FILE  the game's settings file: server, port, apiKey, secretKey, roomPassword\n"
    "  --name NAME      the players' name; default Sim\n"
    "  --seed N         seed of the first match's stand-in (match i uses N + i); default 1\n"
    "  --matches N      matches played at once, each paired by the service; default 1\n"
    "  --army FILE      the local army; default assets/armies/default.txt\n"
    "  --player P       random or forward, as in --match; default random\n"
    "  --idle-after N   stop moving after N own moves and let the turn clock run out\n"
    "  --leave-after N  leave the match after N own moves\n"
    "  --timeout S      real seconds for the whole run; default 300\n"
    "  --quiet          print only the result lines and the summary\n"
    "  --log            write the game's diagnostic log to standard error\n"
    "  --record FILE    write the match's replay to FILE (with --matches N, FILE is a folder\n"
    "                   that gets one file a match, match-I.replay)\n"
    "  --resume         take back the fair match this installation was playing when its game was\n"
    "                   closed (the menu's \"Resume match\") instead of pairing; one match only\n";

// Accepts digits only, so a sign, a space or a point is refused. Ten digits at most keep the sum
// far inside a long long; 4294967296 is still read in full and then refused by a limit of
// 4294967295. `value` may have changed even when the answer is false.
bool ReadWhole(const std::string& text, long long limit, long long& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

}  // namespace

int OnlineMain(int argc, char** argv) {
  OnlineOptions options;
  bool log = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string value = hasValue ? argv[i + 1] : "";
    long long number = 0;
    if (arg == "--online") {
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--log") {
      log = true;
    } else if (arg == "--resume") {
      options.resume = true;
    } else if (arg == "--settings" && hasValue) {
      options.settingsFile = argv[++i];
    } else if (arg == "--name" && hasValue && !value.empty()) {
      options.name = argv[++i];
    } else if (arg == "--record" && hasValue) {
      options.record = argv[++i];
    } else if (arg == "--army" && hasValue) {
      options.armyFile = argv[++i];
    } else if (arg == "--player" && hasValue && (value == "random" || value == "forward")) {
      options.play = value == "forward" ? StandInPlay::Forward : StandInPlay::Random;
      ++i;
    } else if (arg == "--seed" && hasValue && ReadWhole(value, UINT32_MAX, number)) {
      options.seed = static_cast<std::uint32_t>(number);
      ++i;
    } else if (arg == "--matches" && hasValue && ReadWhole(value, 10000, number) && number > 0) {
      options.matches = static_cast<int>(number);
      ++i;
    } else if (arg == "--idle-after" && hasValue && ReadWhole(value, 100000, number)) {
      options.idleAfter = static_cast<int>(number);
      ++i;
    } else if (arg == "--leave-after" && hasValue && ReadWhole(value, 100000, number)) {
      options.leaveAfter = static_cast<int>(number);
      ++i;
    } else if (arg == "--timeout" && hasValue && ReadWhole(value, 86400, number) && number > 0) {
      options.timeoutSeconds = static_cast<double>(number);
      ++i;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << ONLINE_USAGE;
      return 0;
    } else {
      std::cerr << "horde-sim: bad argument \"" << arg << "\"\n" << ONLINE_USAGE;
      return 2;
    }
  }
  if (options.settingsFile.empty()) {
    std::cerr << "horde-sim: --online needs --settings FILE\n" << ONLINE_USAGE;
    return 2;
  }
  if (options.resume && options.matches != 1) {
    std::cerr << "horde-sim: --resume takes back one match\n" << ONLINE_USAGE;
    return 2;
  }
  // Only a file the game made is ever repaired; another program's is refused, untouched.
  if (const std::string refused = Settings::UseNamedFile(options.settingsFile); !refused.empty()) {
    std::cerr << "horde-sim: --settings: " << refused << "\n";
    return 2;
  }
  if (!log) Log::SetSink([](const std::string&) {});
  const int status = RunOnline(options, std::cout, std::cerr);
  Log::SetSink(nullptr);
  return status;
}

}  // namespace horde
