// horde-sim: the game without a window. Runs scenarios and whole matches in simulated time
// and prints what happened as JSON lines (see docs/sim.md).

#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Settings.h"
#include "scenes/GameComponents.h"
#include "sim/MatchRunner.h"
#include "sim/OnlineRunner.h"
#ifdef HORDE_NETWORK
#include "platform/net/NetworkRooms.h"
#endif
#include "sim/ReplayRunner.h"
#include "sim/ScenarioRunner.h"

namespace {

constexpr const char* USAGE =
    "usage: horde-sim --scenario FILE\n"
    "       horde-sim --match [--seed N] [--matches N] [--army FILE] [--player P] [--computer L] [--quiet]\n"
    "                 (see --match --help)\n"
    "       horde-sim --online --settings FILE [--matches N] [--name NAME] ...   (see --online --help)\n"
    "       horde-sim --replay FILE   (check a replay and print its events)\n"
    "       horde-sim --scenes   (load both scenes, run a few frames, exit)\n"
    "       horde-sim --version\n"
    "       horde-sim -h | --help\n";

// Loads each scene and runs a few frames: the quickest proof that the data and the runtime
// agree.
int CheckScenes() {
  horde::HeadlessGame game;
  for (const char* scene : {"Main_Scene", "Game_Scene"}) {
    // A switch as the game makes it: the first scene's survivors go on into the second.
    game.GetEngine().LoadScene(scene);
    game.Advance();
    if (!game.GetEngine().Loader().LastError().empty()) {
      std::cerr << "horde-sim: scene " << scene << " could not be built\n";
      return 1;
    }
    game.Advance(10);
    std::cout << "{\"scene\":\"" << scene << "\",\"objects\":" << game.GetEngine().AllObjects().size() << "}\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--version") {
      std::cout << "horde-sim " HORDE_VERSION "\n";
      return 0;
    }
  }
  horde::RegisterGameComponents();
  // The simulator never touches the player's stored army and settings.
  horde::PreferenceStore::UseInMemory();
  horde::Settings::UseGenerated();
  // Match mode reads its own options (seed, matches, army, player, quiet).
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--match") return horde::SimMain(argc, argv);
    if (std::string(argv[i]) == "--online") {
#ifdef HORDE_NETWORK
      horde::NetworkRooms::Install();
#endif
      return horde::OnlineMain(argc, argv);
    }
  }
  // Asked for help, a mode's file is never read: "--replay --help" prints the usage.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << USAGE;
      return 0;
    }
  }
  horde::CommandLine args(argc, argv, {"scenario", "replay"});
  auto errors = args.Errors();
  for (const auto& option : args.Unknown({"scenario", "replay", "scenes", "help"}))
    errors.push_back("unknown option " + option);
  if (!errors.empty()) {
    for (auto& error : errors) std::cerr << "horde-sim: " << error << "\n";
    std::cerr << USAGE;
    return 2;
  }
  if (args.Has("scenario")) {
    const std::string path = args.Value("scenario");
    if (path.empty()) {
      std::cerr << "horde-sim: --scenario needs a file\n" << USAGE;
      return 2;
    }
    return horde::RunScenario(path, std::cout, std::cerr);
  }
  if (args.Has("replay")) {
    const std::string path = args.Value("replay");
    if (path.empty()) {
      std::cerr << "horde-sim: --replay needs a file\n" << USAGE;
      return 2;
    }
    return horde::RunReplay(path, std::cout, std::cerr);
  }
  return CheckScenes();
}
