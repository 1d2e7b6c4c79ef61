/*
 * Reads figures about another process out of its /proc directory as text. Each call opens and
 * parses the file anew, so a reading reflects that moment and CPU use over a span is the
 * difference of two calls.
 */
#include "ServerProbe.h"

#include <filesystem>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace horde::rooms::load {

double ServerProbe::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold blanks; the fields after it are counted from its ")".
  const auto close = text.rfind(')');
  // A process that is gone leaves the text empty, so the result is 0.
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    // Field 3 is the first after the name, and 14 and 15 are user and system time in clock ticks:
    // 250 and 50 ticks at 100 per second make 3 s.
    if (i == 14) user = std::stod(field);
    if (i == 15) system = std::stod(field);
  }
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ServerProbe::StatusField(const std::string& name) const {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
  }
  return 0;
}

long ServerProbe::OpenDescriptors() const {
  std::error_code error;
  long count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
       it.increment(error)) {
    ++count;
  }
  return error ? -1 : count;
}

}  // namespace horde::rooms::load
