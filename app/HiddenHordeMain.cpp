// hidden-horde: the desktop game in a resizable window.
//
//   hidden-horde                    opens the menu
//   hidden-horde --single           starts a single-player match with the saved (or default) army
//   hidden-horde --online           starts an online match (the settings' server, or the
//                                   embedded one) with the saved (or default) army
//   hidden-horde --autoplay SEED    with --online: a stand-in plays the player's moves (smoke tests)
//   hidden-horde --scene NAME       opens a scene directly
//   hidden-horde --frames N         renders N frames and exits (smoke tests)
//   hidden-horde --screenshot FILE  saves the last frame as a PNG (a BMP for FILE.bmp) before exiting
//   hidden-horde --verbose          the diagnostic log on standard error too (it always goes
//                                   to logs/hidden-horde.log in the data folder)
//   hidden-horde --version          prints the version and exits
//   hidden-horde --help             prints the usage (exit 0); a bad option exits 2 with it

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/CommandLine.h"
#include "app/QuickStart.h"
#include "platform/core/Engine.h"
#ifdef HORDE_NETWORK
#include "platform/net/EmbeddedRoomService.h"
#include "platform/net/NetworkRooms.h"
#endif
#include "platform/sdl/SdlBackend.h"
#include "platform/services/AssetsFolder.h"
#include "platform/services/LogFile.h"
#include "platform/services/ReplayShelf.h"
#include "platform/services/UserFolders.h"
#include "scenes/GameComponents.h"

namespace {

constexpr const char* USAGE =
    "usage: hidden-horde [--single | --online [--autoplay SEED]] [--scene NAME] [--frames N] [--screenshot FILE]\n"
    "                    [--verbose]\n"
    "       hidden-horde --version\n"
    "  --single           start a single-player match with the saved (or default) army\n"
    "  --online           start an online match (the settings' server, or the embedded one)\n"
    "  --autoplay SEED    with --online: a stand-in plays the player's moves\n"
    "  --scene NAME       open a scene directly\n"
    "  --frames N         render N frames and exit\n"
    "  --screenshot FILE  save the last frame as a PNG (a BMP for FILE.bmp) before exiting\n"
    "  --verbose          write the diagnostic log to standard error too (it always goes to\n"
    "                     logs/hidden-horde.log in the data folder, the last five runs kept)\n"
    "  --version          print the version and exit\n"
    "  -h, --help         print this and exit\n";
constexpr const char* MENU_SCENE = "Main_Scene";
// The run's log file, in the data folder's logs/ (the last few runs are kept).
constexpr const char* LOG_NAME = "hidden-horde";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::cout << "hidden-horde " HORDE_VERSION "\n";
      return 0;
    }
  }
  horde::CommandLine args(argc, argv, {"scene", "frames", "screenshot", "autoplay"});
  std::vector<std::string> errors = args.Errors();
  for (const auto& option :
       args.Unknown({"single", "online", "autoplay", "scene", "frames", "screenshot", "verbose", "help"}))
    errors.push_back("unknown option " + option);
  bool numbersOk = true;
  const long frames = args.Number("frames", -1, numbersOk);
  const long autoplay = args.Number("autoplay", -1, numbersOk);
  // A negative count would run until killed, a negative seed wrap around.
  if (!numbersOk || (args.Has("frames") && frames < 0) || (args.Has("autoplay") && autoplay < 0))
    errors.push_back("--frames and --autoplay need a whole number of at least 0");
  if (args.Has("single") && args.Has("online")) errors.push_back("--single and --online exclude each other");
  if (args.Has("autoplay") && !args.Has("online")) errors.push_back("--autoplay goes with --online");
  if (!errors.empty()) {
    for (auto& error : errors) std::cerr << "hidden-horde: " << error << "\n";
    std::cerr << USAGE;
    return 2;
  }
  if (args.Has("help")) {
    std::cout << USAGE;
    return 0;
  }

  // Quiet by default: the log goes to its file, and to standard error only with --verbose
  // (or when no file can be made).
  const std::string dataFolder = horde::UserFolders::DataFolder();
  if (!dataFolder.empty()) horde::LogFile::Open(dataFolder + "/logs", LOG_NAME, args.Has("verbose"));
  // Every match is kept there as a replay (docs/replay.md).
  if (!dataFolder.empty()) horde::ReplayShelf::UseFolder(dataFolder + "/replays");

  horde::RegisterGameComponents();
#ifdef HORDE_NETWORK
  horde::NetworkRooms::Install();
#endif
  horde::SdlBackendOptions options;
  options.keepProportions = true;
  auto backend = horde::SdlBackend::Create(horde::AssetsFolder::Find(), options);
  if (!backend) {
    std::cerr << "hidden-horde: no window could be opened (is there a display?)\n";
    return 1;
  }
  horde::Engine engine(*backend, horde::AssetsFolder::Find());

  const bool single = args.Has("single");
  const bool online = args.Has("online");
  const std::string scene = args.Value("scene", MENU_SCENE);
  if (!engine.LoadSceneNow(single || online ? MENU_SCENE : scene)) {
    std::cerr << "hidden-horde: the scene " << scene << " could not be built\n";
    return 1;
  }
  engine.RestoreFullScreen();
  // The scene's objects start in the first frame; a match starts from a started menu.
  if (single || online) engine.RunFrame(0);
  if (single && !horde::QuickStart::SinglePlayer(engine)) {
    std::cerr << "hidden-horde: the single-player match could not be started\n";
    return 1;
  }
  if (online && !horde::QuickStart::Online(engine)) {
    std::cerr << "hidden-horde: the online match could not be started\n";
    return 1;
  }
  if (online && autoplay >= 0) horde::AutoPlayer::Install(engine, static_cast<std::uint32_t>(autoplay));

  if (frames < 0) {
    engine.Run();
  } else {
    for (long i = 0; i < frames && !engine.QuitRequested(); ++i) engine.RunFrame(backend->NextFrameSeconds());
  }
  const std::string screenshot = args.Value("screenshot");
  const bool saved = screenshot.empty() || backend->SaveScreenshot(screenshot);
#ifdef HORDE_NETWORK
  // A window that served the embedded service takes it down with it; the other copy's
  // players are told their connection ended.
  horde::EmbeddedRoomService::Stop();
#endif
  return saved ? 0 : 1;
}
