// The command line of the horde-rooms program: --listen, --port, --config and --help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace horde::rooms {

struct CommandLine {
  std::optional<std::string> listenAddress;
  std::optional<std::uint16_t> port;
  std::optional<std::string> configPath;
  bool help = false;

  /// Reads argv; false with the reason in error for an unknown flag or a bad value.
  static bool Parse(int argc, char** argv, CommandLine& line, std::string& error);
  static const char* Usage();
};

}  // namespace horde::rooms
