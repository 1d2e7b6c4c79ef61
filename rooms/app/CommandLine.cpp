/*
 * Parse walks the arguments once, checks each value as it meets it and fills only the fields that
 * were given, so main can lay them over the settings file. It stops at the first bad argument, and
 * fields set before that stay set, so the result counts only when it returns true. main answers
 * --version before calling Parse, which would refuse it as unknown.
 */
#include "rooms/app/CommandLine.h"

#include <arpa/inet.h>

#include <charconv>
#include <string_view>

namespace horde::rooms {
namespace {

// An IPv4 or IPv6 address in numeric form; an IPv6 address may name its interface after a %
// (fe80::1%eth0), which only binding can judge.
bool IsIpAddress(const std::string& text) {
  unsigned char address[16];
  if (inet_pton(AF_INET, text.c_str(), address) == 1) return true;
  // Without a %, find gives npos and substr keeps the whole text; fe80::1%eth0 becomes fe80::1.
  const std::string bare = text.substr(0, text.find('%'));
  return inet_pton(AF_INET6, bare.c_str(), address) == 1;
}

}  // namespace

const char* CommandLine::Usage() {
  return "usage: horde-rooms [--listen ADDRESS] [--port PORT] [--config FILE]\n"
         "  --listen ADDRESS  IP address to listen on (default 127.0.0.1; 0.0.0.0 for all)\n"
         "  --port PORT       TCP port (default 7171; 0 picks a free one)\n"
         "  --config FILE     settings file (default $XDG_CONFIG_HOME/horde-rooms/settings.json);\n"
         "                    created with fresh keys when it does not exist\n"
         "  --version         print the version and exit\n";
}

bool CommandLine::Parse(int argc, char** argv, CommandLine& line, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on, so --help followed by an unknown flag still fails.
      line.help = true;
      continue;
    }
    if (flag != "--listen" && flag != "--port" && flag != "--config") {
      error = "unknown argument " + std::string(flag);
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return false;
    }
    const std::string_view value = argv[++i];
    if (flag == "--listen") {
      if (!IsIpAddress(std::string(value))) {
        error = "--listen needs an IP address such as 127.0.0.1, 0.0.0.0 or ::1, not " + std::string(value);
        return false;
      }
      line.listenAddress = std::string(value);
    } else if (flag == "--config") {
      line.configPath = std::string(value);
    } else {
      unsigned number = 0;
      auto [end, problem] = std::from_chars(value.data(), value.data() + value.size(), number);
      // The end check refuses 80x, where from_chars stops at the x. 65536 fits an unsigned, so the
      // range is tested before the cast to 16 bits, which would turn it into 0.
      if (problem != std::errc{} || end != value.data() + value.size() || number > 65535) {
        error = "--port needs a number from 0 to 65535";
        return false;
      }
      line.port = static_cast<std::uint16_t>(number);
    }
  }
  return true;
}

}  // namespace horde::rooms
