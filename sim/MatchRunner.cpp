#include "sim/MatchRunner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "armies/SoldierManager.h"
#include "match/GameManager.h"
#include "match/ReplayRecorder.h"
#include "match/SinglePlayerStart.h"
#include "pieces/MatchEvents.h"
#include "platform/Runtime.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"
#include "scenes/GameComponents.h"
#include "sim/BotPlayer.h"
#include "sim/LocalStandIn.h"
#include "sim/SimArmy.h"

namespace horde {

namespace {

// One fixed step per frame: the fewest frames for the same game.
constexpr double SIM_FRAME_SECONDS = 0.02;
// A match still running after this much game time has gone wrong: even slow random play
// ends far sooner (a few hundred steps of at most a few seconds each).
constexpr double MAX_MATCH_GAME_SECONDS = 4 * 3600;
// No step for this long: a true stall when the side to move cannot step, else a fault.
constexpr double STALL_GAME_SECONDS = 20;
constexpr const char* MENU_SCENE = "Rules_Scene";

std::string WithMatchIndex(const std::string& json, int matchIndex) {
  // Every event object starts with '{'; the index goes first so logs of many matches sort.
  return "{\"match\":" + std::to_string(matchIndex) + "," + json.substr(1);
}

// The menu scene brings the board, both armies' manager and the sounds; the match scene
// follows as a player's start would open it. Runs the frames until the match has begun.
bool StartMatchScene(HeadlessGame& game, const std::function<void()>& beforeStart) {
  if (!game.LoadScene(MENU_SCENE)) return false;
  game.Advance();
  beforeStart();
  if (!SinglePlayerStart::Begin()) return false;
  // One frame switches the scene, the next runs the match's start.
  game.Advance(2);
  return game.GetEngine().ActiveSceneName() == SinglePlayerStart::MATCH_SCENE;
}

// The templates and the two flags' names, as the menu scene holds them, for a bot's handshake.
bool ReadTemplates(const std::string& assetsDir, rules::PieceCatalog& catalog, std::string& localFlag,
                   std::string& enemyFlag) {
  HeadlessGame game(assetsDir);
  auto* soldiers = game.LoadScene(MENU_SCENE) ? SoldierManager::Instance() : nullptr;
  if (!soldiers) return false;
  catalog = soldiers->Catalog();
  localFlag = soldiers->localFlagPrototypeName;
  enemyFlag = soldiers->enemyFlagPrototypeName;
  return true;
}

// A Hard of `threads` threads with the default budget of that many.
void UseThreads(computer::HardSettings& hard, int threads) {
  if (threads <= 0) return;
  hard.threads = threads;
  hard.playouts = computer::HardSettings::DefaultPlayouts(threads);
}

}  // namespace

MatchResult PlayMatch(const std::vector<ArmyEntry>& army, std::uint32_t seed, StandInPlay play, bool keepEvents,
                      const std::string& assetsDir, computer::Level computerLevel, const MatchSeats& seats,
                      bool keepReplay) {
  MatchResult result;
  result.seed = seed;
  RegisterGameComponents();
  PreferenceStore::UseInMemory();

  // Bots first: a bot may bring its own army, and one that fails its handshake has lost.
  std::unique_ptr<BotPlayer> playerBot;
  std::shared_ptr<BotPlayer> computerBot;
  auto endBots = [&](const std::string& localOutcome, const std::string& computerOutcome, const std::string& how) {
    if (playerBot) playerBot->End(localOutcome, how);
    if (computerBot) computerBot->End(computerOutcome, how);
  };
  std::vector<ArmyEntry> localArmy = army;
  if (!seats.playerBot.empty() || !seats.computerBot.empty()) {
    rules::PieceCatalog catalog;
    std::string localFlag, enemyFlag;
    if (!ReadTemplates(assetsDir, catalog, localFlag, enemyFlag)) {
      result.how = "fault";
      result.fault = std::string("the scene ") + MENU_SCENE + " could not be built";
      return result;
    }
    auto lostHandshake = [&](bool playerSeat, const BotPlayer& bot) {
      result.winner = playerSeat ? "computer" : "local";
      result.how = "bot fault";
      result.reason = bot.Fault();
      endBots(playerSeat ? "loss" : "win", playerSeat ? "win" : "loss", "bot fault");
      return result;
    };
    if (!seats.playerBot.empty()) {
      playerBot = std::make_unique<BotPlayer>(seats.playerBot, seats.botAnswerTime);
      if (!playerBot->Begin(catalog, localFlag)) return lostHandshake(true, *playerBot);
      if (const auto own = playerBot->OwnArmy()) localArmy = own->entries;
    }
    if (!seats.computerBot.empty()) {
      computerBot = std::make_shared<BotPlayer>(seats.computerBot, seats.botAnswerTime);
      if (!computerBot->Begin(catalog, enemyFlag)) return lostHandshake(false, *computerBot);
    }
  }
  ArmyFile::StoreAsStrategy(localArmy);
  // A bot in the computer's seat builds its army to the plan when it brings none.
  PreferenceStore::Shared().SetString(SoldierManager::DIFFICULTY_KEY,
                                      computer::LevelName(computerBot ? computer::Level::Normal : computerLevel));

  HeadlessGame game(assetsDir);
  GameManager::seedSource = [seed] { return seed; };
  game.Backend().frameSeconds = SIM_FRAME_SECONDS;
  game.Backend().recordFrames = false;
  game.Sounds().recording = false;

  bool won = false;
  GameSide winSide = GameSide::LeftSide;
  int listener = MatchEvents::AddListener([&](const MatchEvent& event) {
    if (keepEvents) result.events.push_back(MatchEvents::ToJson(event));
    if (event.kind == MatchEventKind::Step) ++result.moves;
    if (event.kind == MatchEventKind::Win) {
      won = true;
      winSide = event.side;
      result.how = event.how;
    }
  });
  LogCapture log;
  std::optional<ReplayRecorder> recorder;
  if (keepReplay) {
    recorder.emplace();
    recorder->seed = seed;
  }

  auto finish = [&](std::string how, std::string fault = "") {
    MatchEvents::RemoveListener(listener);
    if (recorder) result.replay = rules::WriteReplay(recorder->Finished(how == "stalled" ? how : "unfinished"));
    result.how = std::move(how);
    result.fault = std::move(fault);
    const bool decided = !result.winner.empty();
    endBots(!decided                   ? "draw"
            : result.winner == "local" ? "win"
                                       : "loss",
            !decided                   ? "draw"
            : result.winner == "local" ? "loss"
                                       : "win",
            result.how);
    if (keepEvents)
      for (const auto& line : log.Lines()) result.events.push_back(nlohmann::json({{"log", line}}).dump());
    return result;
  };

  const bool started = StartMatchScene(game, [&] {
    auto* soldiers = SoldierManager::Instance();
    if (!soldiers) return;
    soldiers->pcOutside = computerBot;
    UseThreads(soldiers->pcHardSettings, seats.computerThreads);
  });
  if (!started) return finish("fault", "the match scene could not be started");
  auto* manager = GameManager::Instance();
  if (!manager) return finish("fault", "no GameManager in the match scene");
  if (SoldierManager::Instance()->LocalPlayerList().size() != localArmy.size())
    return finish("fault", "an army entry names no piece template");
  const double start = Time().time;
  if (keepEvents)
    result.events.insert(result.events.begin(),
                         nlohmann::ordered_json({{"event", "match"},
                                                 {"time", start},
                                                 {"seed", seed},
                                                 {"pcSide", MatchEvents::SideName(manager->PcSide())},
                                                 {"localPieces", localArmy.size()}})
                             .dump());
  LocalStandIn standIn(game, seed, playerBot ? StandInPlay::Bot : play, playerBot.get());
  UseThreads(standIn.hardSettings, seats.playerThreads);
  if (playerBot)
    playerBot->StartMatch(Opposite(manager->PcSide()), !computerBot && computerLevel == computer::Level::Easy
                                                           ? computer::ArmyLimits::OfEasyComputer()
                                                           : computer::ArmyLimits::OfPlayer());
  if (computerBot) computerBot->StartMatch(manager->PcSide(), computer::ArmyLimits::OfPlayer());
  // A bot that failed has lost; the match ends there.
  auto botFault = [&]() -> const BotPlayer* {
    if (playerBot && playerBot->Failed()) return playerBot.get();
    if (computerBot && computerBot->Failed()) return computerBot.get();
    return nullptr;
  };

  int movesAtLastCheck = result.moves;
  double lastProgress = start;
  while (!manager->IsPaused()) {
    if (const BotPlayer* failed = botFault()) {
      result.winner = failed == playerBot.get() ? "computer" : "local";
      result.reason = failed->Fault();
      result.gameSeconds = Time().time - start;
      return finish("bot fault");
    }
    const double now = Time().time;
    result.gameSeconds = now - start;
    if (now - start > MAX_MATCH_GAME_SECONDS) return finish("fault", "the match did not end in time");
    if (result.moves != movesAtLastCheck) {
      movesAtLastCheck = result.moves;
      lastProgress = now;
    } else if (now - lastProgress > STALL_GAME_SECONDS && !manager->IsGameOver()) {
      // A true stall: the side to move has no zombie that can step, as the position says (a
      // computer in that state keeps the turn, a boxed-in player has no clock to end it).
      if (!standIn.SideCanMove(GameManager::CURRENT_TURN)) return finish("stalled");
      return finish("fault", "no step for " + std::to_string(static_cast<int>(STALL_GAME_SECONDS)) +
                                 " s of game time although the side to move can step");
    }
    if (!standIn.TryMove()) {
      // Hard thinks on its own thread while the frames go on; here game time must not run on
      // with the wall clock, or a seed would not repeat the match.
      if (auto* soldiers = SoldierManager::Instance()) soldiers->AwaitPcThinking();
      game.Advance();
    }
  }
  result.gameSeconds = Time().time - start;
  if (auto* globals = Globals::Instance())
    if (auto* title = globals->StageObject("TitleWinner"))
      if (auto* text = title->GetComponent<Text>()) result.title = text->GetText();
  const bool localWon = won && winSide != manager->PcSide();
  result.winner = !won ? "" : localWon ? "local" : "computer";
  const std::string how = result.how;
  return finish(how);
}

std::string ResultLine(const MatchResult& result, int matchIndex) {
  nlohmann::ordered_json line = {
      {"match", matchIndex}, {"seed", result.seed},   {"winner", result.winner},
      {"how", result.how},   {"moves", result.moves}, {"gameSeconds", std::round(result.gameSeconds * 100) / 100}};
  if (!result.fault.empty()) line["fault"] = result.fault;
  if (!result.reason.empty()) line["reason"] = result.reason;
  return line.dump();
}

namespace {

// The replay of match `index`: the file itself for one match, else one file a match in the
// folder, named by its seed.
bool WriteReplayFile(const MatchOptions& options, const MatchResult& result, std::ostream& err) {
  std::filesystem::path path = options.record;
  std::error_code code;
  if (options.matches > 1) {
    std::filesystem::create_directories(path, code);
    path /= "seed-" + std::to_string(result.seed) + ".replay";
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << result.replay;
  file.close();
  if (file) return true;
  err << "horde-sim: the replay " << path.string() << " could not be written\n";
  return false;
}

}  // namespace

int RunMatches(const MatchOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ArmyEntry> army;
  std::string error;
  const std::string armyPath =
      options.armyFile.empty() ? options.assetsDir + "/" + ArmyFile::DEFAULT_ARMY : options.armyFile;
  if (!ReadSimArmy(armyPath, options.assetsDir, ArmyNeed::Valid, army, error)) {
    err << "horde-sim: " << error << "\n";
    return 2;
  }
  int local = 0, computer = 0, stalled = 0, faults = 0, botFaults = 0;
  for (int i = 0; i < options.matches; ++i) {
    const auto result = PlayMatch(army, options.seed + static_cast<std::uint32_t>(i), options.play, !options.quiet,
                                  options.assetsDir, options.computer, options.seats, !options.record.empty());
    if (!options.record.empty() && !WriteReplayFile(options, result, err)) return 2;
    if (!options.quiet)
      for (const auto& event : result.events) out << WithMatchIndex(event, i) << "\n";
    out << ResultLine(result, i) << "\n";
    if (result.how == "fault") {
      ++faults;
      err << "horde-sim: match " << i << " (seed " << result.seed << "): " << result.fault << "\n";
    } else if (result.how == "stalled") {
      ++stalled;
    } else if (result.how == "bot fault") {
      ++botFaults;
      ++(result.winner == "local" ? local : computer);
      err << "horde-sim: match " << i << " (seed " << result.seed << "): the bot lost: " << result.reason << "\n";
    } else if (result.winner == "local") {
      ++local;
    } else {
      ++computer;
    }
  }
  nlohmann::ordered_json summary({{"summary",
                                   {{"matches", options.matches},
                                    {"local", local},
                                    {"computer", computer},
                                    {"stalled", stalled},
                                    {"faults", faults}}}});
  // Only a run with a bot seated can lose by a bot's fault.
  if (!options.seats.playerBot.empty() || !options.seats.computerBot.empty())
    summary["summary"]["botFaults"] = botFaults;
  out << summary.dump() << "\n";
  return faults ? 1 : 0;
}

}  // namespace horde
