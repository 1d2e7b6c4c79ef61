/*
 * Sends each log line to the sink if one is set, and otherwise to the log file, standard error or
 * both. LogCapture installs itself as the sink and collects lines while it lives.
 */
#include "platform/services/Log.h"

#include <cstdio>
#include <mutex>

namespace horde {

namespace {

// The network threads log too, so the destinations change and are written under one lock.
struct Destinations {
  // Recursive because the sink runs with the lock held and may itself call Log on the same thread.
  std::recursive_mutex lock;
  std::function<void(const std::string&)> sink;
  std::FILE* file = nullptr;
  bool standardError = true;
};

Destinations& Out() {
  // Built on first use, so logging works even during the start-up of other static objects.
  static Destinations out;
  return out;
}

}  // namespace

void Log::Write(const std::string& line) {
  Destinations& out = Out();
  std::lock_guard guard(out.lock);
  if (out.sink) {
    out.sink(line);
    return;
  }
  if (out.file) {
    std::fprintf(out.file, "%s\n", line.c_str());
    // A crash must not take the last lines with it.
    std::fflush(out.file);
  }
  if (out.standardError || !out.file) std::fprintf(stderr, "%s\n", line.c_str());
}

void Log::SetSink(std::function<void(const std::string&)> sink) {
  Destinations& out = Out();
  std::lock_guard guard(out.lock);
  out.sink = std::move(sink);
}

bool Log::ToFile(const std::string& path, bool alsoStandardError) {
  Destinations& out = Out();
  std::lock_guard guard(out.lock);
  if (out.file) std::fclose(out.file);
  out.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  // Without an open file, standard error is turned back on, so lines still have somewhere to go.
  out.standardError = out.file ? alsoStandardError : true;
  return path.empty() || out.file != nullptr;
}

LogCapture::LogCapture() {
  Log::SetSink([this](const std::string& line) { lines_.push_back(line); });
}

// The sink holds a pointer to this object, so it must be removed before lines_ is destroyed.
LogCapture::~LogCapture() { Log::SetSink(nullptr); }

bool LogCapture::Contains(const std::string& part) const {
  for (auto& line : lines_)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace horde
