#pragma once
// Builds a scene from its data file assets/scenes/NAME.json: objects with name, tag, active
// flag, position, scale, components and children, plus templates kept for copying. Component
// types are read by registered readers, so the game adds its own classes without the loader
// knowing them. See docs/architecture.md for the format.

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace horde {

class Engine;
class SceneObject;

/// Reads one component of `type` from its JSON object onto `object`; returns false (after a
/// log line) if the data is bad.
using ComponentReader = std::function<bool(SceneObject& object, const nlohmann::json& data)>;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}
  /// Registers a reader for component `type` (program-wide; later registrations replace).
  static void Register(const std::string& type, ComponentReader reader);
  static bool IsRegistered(const std::string& type);
  /// A reader that refuses its data says why here before returning false; the loader's error
  /// then names the file, the element and this reason.
  static void ReaderFault(std::string reason);

  /// Builds the scene's objects and templates; false with a log line if the file is missing
  /// or malformed (objects built before the fault stay).
  bool Build(const std::string& sceneName);
  /// Builds objects from a JSON array (used by Build and by tests).
  bool BuildObjects(const nlohmann::json& objects, bool asTemplates);
  const std::string& LastError() const { return lastError_; }

 private:
  // One object at the top of a scene: a template already kept under its name is not built again.
  bool BuildTopObject(const nlohmann::json& data, bool asTemplate);
  bool BuildObject(const nlohmann::json& data, class SceneObject* parent, bool asTemplate);
  bool ReadFile(const std::string& path, nlohmann::json& out);
  Engine& engine_;
  std::string lastError_;
  // The file the objects being built come from, for error messages.
  std::string currentFile_;
};

/// Registers the readers of the platform's own components (sprites, shapes, widgets ...).
void RegisterPlatformComponents();

}  // namespace horde
