/*
 * Keeps one program-wide table from names to handlers, filled by registration and read when a
 * control fires; an unknown name or a missing owner ends in a log line, not a failure.
 */
#include "platform/ui/ControlHandlers.h"

#include <map>

#include "platform/services/Log.h"

namespace horde {

namespace {
std::map<std::string, ControlHandlers::Handler>& Table() {
  // Built at first use, so registration during static initialisation finds it ready.
  static std::map<std::string, ControlHandlers::Handler> table;
  return table;
}
}  // namespace

void ControlHandlers::Register(const std::string& name, Handler handler) { Table()[name] = std::move(handler); }

bool ControlHandlers::Has(const std::string& name) { return Table().count(name) > 0; }

void ControlHandlers::Call(const std::string& name, SceneObject& control) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    Log::Write("No handler named " + name + " for " + control.Name());
    return;
  }
  // A copy: the handler may register others or switch the scene.
  Handler handler = it->second;
  handler(control);
}

void ControlHandlers::NoOwner(const std::string& owner) { Log::Write("No " + owner + " in this scene"); }

}  // namespace horde
