// horde-rooms: the turn-based room service as a program. Reads its settings file (making one
// with fresh keys on first run), serves until SIGINT, SIGTERM or SIGHUP, and writes one log
// line per connection event to standard output; what stops it from starting, and warnings, go
// to standard error.
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "rooms/app/CommandLine.h"
#include "rooms/server/RoomServer.h"
#include "rooms/server/SettingsFile.h"

namespace {

using namespace horde::rooms;

void PrintStamped(std::FILE* stream, std::string_view line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stream, "%s %.*s\n", stamp, static_cast<int>(line.size()), line.data());
  std::fflush(stream);
}

void PrintLine(std::string_view line) { PrintStamped(stdout, line); }
void PrintProblem(std::string_view line) { PrintStamped(stderr, line); }

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGTERM";
  }
}

std::string DefaultConfigPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/horde-rooms/settings.json";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.config/horde-rooms/settings.json";
  }
  return "horde-rooms.json";
}

// Every connection is a descriptor; the usual soft limit of 1024 would cap the service early.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// The secret key lets anyone connect as any player: a file that others may read gives it away.
void WarnIfOthersCanRead(const std::string& path, const ServiceSettings& settings) {
  struct stat status {};
  if (settings.secretKey.empty() || ::stat(path.c_str(), &status) != 0) return;
  if ((status.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  PrintProblem("warning: " + path + " holds the secret key and other users can read it; chmod 600 " + path);
}

bool LoadSettings(const std::string& path, ServiceSettings& settings) {
  std::string error;
  std::error_code unknown;  // a path that cannot be looked at fails below, with the reason
  if (!std::filesystem::exists(path, unknown)) {
    std::error_code folderError;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::create_directories(folder, folderError) && folderError) {
      PrintProblem("cannot start: cannot create the folder " + folder.string() + ": " + folderError.message());
      return false;
    }
    if (!SettingsFile::CreateWithNewKeys(path, error)) {
      PrintProblem("cannot start: " + error);
      return false;
    }
    PrintLine("created " + path + " with new keys; give the same appKey and secretKey to the game's settings");
  }
  if (!SettingsFile::Read(path, settings, error)) {
    PrintProblem("cannot start: " + error);
    return false;
  }
  WarnIfOthersCanRead(path, settings);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::printf("horde-rooms " HORDE_VERSION "\n");
      return 0;
    }
  }
  CommandLine line;
  std::string error;
  if (!CommandLine::Parse(argc, argv, line, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), CommandLine::Usage());
    return 2;
  }
  if (line.help) {
    std::printf("%s", CommandLine::Usage());
    return 0;
  }

  ServiceSettings settings;
  const std::string path = line.configPath.value_or(DefaultConfigPath());
  if (!LoadSettings(path, settings)) return 1;
  if (line.listenAddress) settings.listenAddress = *line.listenAddress;
  if (line.port) settings.port = *line.port;
  RaiseDescriptorLimit();

  // The signals are taken by sigwait below, never by a handler on the serving thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);  // the terminal went away: stop as cleanly as on SIGTERM
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  RoomServer server(settings, PrintLine);
  if (!server.Start(error)) {
    PrintProblem("cannot start: " + error);
    return 1;
  }
  int received = 0;
  sigwait(&stopSignals, &received);
  PrintLine(std::string("stopping on ") + SignalName(received));
  server.Stop();
  return 0;
}
