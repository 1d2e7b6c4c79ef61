/*
 * Sorts the arguments into flags, values and errors in one pass of the constructor; the other
 * methods only look up what it stored. Nothing is printed or refused here, so the caller has to
 * ask for Errors and Unknown and decide what to do.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace horde {

CommandLine::CommandLine(int argc, char** argv, const std::vector<std::string>& valued) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The short form every program answers.
    if (arg == "-h") arg = "--help";
    if (arg.rfind("--", 0) != 0) {
      errors_.push_back("unexpected argument: " + arg);
      continue;
    }
    std::string name = arg.substr(2);
    if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
      flags_[name] = true;
    } else if (i + 1 >= argc) {
      errors_.push_back("--" + name + " needs a value");
    } else {
      // The next argument is taken as it stands, even with leading dashes: if "scene" is valued,
      // "--scene --online" stores "--online" as the scene.
      values_[name] = argv[++i];
    }
  }
}

std::string CommandLine::Value(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> CommandLine::Unknown(const std::vector<std::string>& known) const {
  std::vector<std::string> unknown;
  auto isKnown = [&](const std::string& name) { return std::find(known.begin(), known.end(), name) != known.end(); };
  for (const auto& [name, value] : flags_)
    if (!isKnown(name)) unknown.push_back("--" + name);
  for (const auto& [name, value] : values_)
    if (!isKnown(name)) unknown.push_back("--" + name);
  return unknown;
}

long CommandLine::Number(const std::string& name, long fallback, bool& ok) const {
  auto it = values_.find(name);
  if (it == values_.end()) return fallback;
  long value = 0;
  auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" is caught by the end test.
  if (error != std::errc() || end != it->second.data() + it->second.size()) {
    ok = false;
    return fallback;
  }
  return value;
}

}  // namespace horde
