/*
 * Passes each line to the installed sink, or to standard error when there is none. LogCapture
 * occupies that single sink during its lifetime.
 */
#include "platform/services/Log.h"

#include <cstdio>

namespace horde {

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void Log::Write(const std::string& line) {
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::SetSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

LogCapture::LogCapture() {
  // The sink keeps this object's address, so the destructor must remove it.
  Log::SetSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(nullptr); }

bool LogCapture::Contains(const std::string& part) const {
  for (auto& line : lines_)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace horde
