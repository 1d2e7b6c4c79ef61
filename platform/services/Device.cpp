/*
 * Answers questions about the host machine and hands web links to the browser. OpenUrl passes a
 * link through IsWebUrl first, then to the installed opener or, without one, to LaunchBrowser,
 * which finds the launcher on PATH and starts it in a detached process. The opener and the
 * reachability check live in function-local statics, where an empty function means the system
 * behaviour. Platform answers are fixed by preprocessor branches.
 */
#include "platform/services/Device.h"

#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

constexpr std::size_t MAX_URL_LENGTH = 2048;

#if defined(__APPLE__)
constexpr const char* BROWSER_LAUNCHER = "open";
#else
constexpr const char* BROWSER_LAUNCHER = "xdg-open";
#endif

Device::UrlOpener& Opener() {
  static Device::UrlOpener opener;
  return opener;
}

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// RFC 3986 characters only: everything a link can hold once percent-encoded, and none of the
// characters (space, quotes, <, >, backslash, backtick, braces, |, ^) that a launcher script
// downstream of us might mishandle.
bool IsUrlCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  // strchr also matches the terminating zero of its list, so a NUL inside the string has to be
  // excluded separately.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// host[:port], the host a name or dotted address; no user part, which only serves to dress one
// host up as another.
bool IsAuthority(const std::string& authority) {
  const std::size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  if (host.empty() || !std::isalnum(static_cast<unsigned char>(host.front()))) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  if (colon == std::string::npos) return true;
  const std::string port = authority.substr(colon + 1);
  // Five digits at most keeps stoi within int: 99999 converts and is then refused as above 65535.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return std::stoi(port) <= 65535;
}

// Searched before forking: after fork only async-signal-safe calls are allowed.
std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // With "/a:/b" the start goes 0, 3, 6 and the loop ends past the length of 5.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    // An empty PATH entry traditionally means the working folder; it is skipped, so no launcher is
    // picked up from there.
    if (!folder.empty()) {
      std::string candidate = folder + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// Double fork so the browser launcher is never our zombie child, with a close-on-exec pipe
// that tells us whether the exec itself worked. The URL is one argv element: no shell.
bool LaunchBrowser(const std::string& url) {
  const std::string program = FindOnPath(BROWSER_LAUNCHER);
  if (program.empty()) {
    Log::Write(std::string("Device: cannot open a link, ") + BROWSER_LAUNCHER + " was not found");
    return false;
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    Log::Write(std::string("Device: cannot open a link: ") + std::strerror(errno));
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    // The middle process exits at once, which leaves the launcher to be adopted and reaped by the
    // system instead of by the game.
    if (fork() == 0) {
      // A session of its own detaches the launcher from the game's terminal and its signals.
      setsid();
      char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
      // Returns only on failure. A successful exec closes the pipe's write end through O_CLOEXEC,
      // so the parent reads end-of-file; a failed one sends errno.
      execv(program.c_str(), argv);
      const int failure = errno;
      [[maybe_unused]] auto written = write(report[1], &failure, sizeof failure);
    }
    // _exit skips exit handlers and stdio flushing, which would otherwise run on the child's copy
    // of the game's state.
    _exit(0);
  }
  // The parent's own write end must be closed before reading, or the read would never see
  // end-of-file.
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    Log::Write(std::string("Device: cannot open a link: ") + std::strerror(errno));
    return false;
  }
  // Short wait, because the middle process does nothing after its fork but exit.
  waitpid(child, nullptr, 0);
  int failure = 0;
  ssize_t got;
  // Blocks until the write ends are closed or an errno arrives; a signal that interrupts the read
  // just repeats it.
  do {
    got = read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    Log::Write("Device: cannot start " + program + ": " + std::strerror(failure));
    return false;
  }
  return true;
}

}  // namespace

namespace {
std::function<bool()>& ReachabilityCheck() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

void Device::SetReachabilityCheck(std::function<bool()> check) { ReachabilityCheck() = std::move(check); }

bool Device::IsNetworkReachable() {
  if (ReachabilityCheck()) return ReachabilityCheck()();
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool reachable = false;
  for (ifaddrs* entry = interfaces; entry != nullptr && !reachable; entry = entry->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null ifa_addr.
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
    reachable = up && !(entry->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(interfaces);
  return reachable;
}

bool Device::IsWebUrl(const std::string& url) {
  if (url.size() > MAX_URL_LENGTH) return false;
  std::size_t schemeLength;
  if (StartsWithNoCase(url, "https://"))
    schemeLength = 8;
  else if (StartsWithNoCase(url, "http://"))
    schemeLength = 7;
  else
    return false;
  for (char c : url)
    if (!IsUrlCharacter(c)) return false;
  const std::size_t authorityEnd = url.find_first_of("/?#", schemeLength);
  return IsAuthority(url.substr(schemeLength, authorityEnd - schemeLength));
}

bool Device::OpenUrl(const std::string& url) {
  if (!IsWebUrl(url)) {
    // The text itself stays out of the log: it came from a settings file or a player.
    Log::Write("Device: refused to open a link that is not an http or https URL");
    return false;
  }
  if (Opener()) return Opener()(url);
  return LaunchBrowser(url);
}

void Device::SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void Device::QuitApplication() {
  if (Engine::HasCurrent()) Engine::Current().Quit();
}

// Android is tested before Linux because its compilers define __linux__ as well.
const char* Device::PlatformName() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return "iOS";
#else
  return "macOS";
#endif
#elif defined(__linux__)
  return "Linux";
#else
  return "Unknown";
#endif
}

bool Device::IsWindows() {
#if defined(_WIN32)
  return true;
#else
  return false;
#endif
}

bool Device::IsDesktop() {
  // Held as std::string so that == compares the characters, not the pointers.
  const std::string name = PlatformName();
  return name == "Linux" || name == "Windows" || name == "macOS";
}

}  // namespace horde
