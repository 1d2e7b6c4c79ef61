/*
 * Turns scene files into live objects in two stages. Build first gathers the entries of the named
 * file and its includes, then creates the templates and after them the objects. BuildObject makes
 * one object, passes each component entry to the reader registered for its type, and calls itself
 * for the children. The first failure ends the work and travels up as false, with its text in
 * lastError_ in most cases also logged.
 */
#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/JsonRead.h"
#include "platform/services/Log.h"

namespace horde {

namespace {
// A static inside the function is created on first use, so readers can be registered during static
// initialisation, whichever source file runs first.
std::map<std::string, ComponentReader>& Readers() {
  static std::map<std::string, ComponentReader> readers;
  return readers;
}
// Include chains deeper than this are a loop in the data.
constexpr int MAX_INCLUDE_DEPTH = 8;
// Carries a reader's reason to BuildObject, since a reader returns only a bool and does not get
// the loader.
std::string& ReaderReason() {
  static std::string reason;
  return reason;
}
}  // namespace

void SceneLoader::ReaderFault(std::string reason) { ReaderReason() = std::move(reason); }

void SceneLoader::Register(const std::string& type, ComponentReader reader) { Readers()[type] = std::move(reader); }

bool SceneLoader::IsRegistered(const std::string& type) { return Readers().count(type) > 0; }

bool SceneLoader::ReadFile(const std::string& path, nlohmann::json& out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    lastError_ = "Scene file not found: " + path;
    Log::Write(lastError_);
    return false;
  }
  // Parsing the whole text at once is several times faster than parsing from the stream.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // With exceptions turned off, a syntax error gives a discarded value, which the next check
  // handles together with valid JSON that is not an object.
  out = nlohmann::json::parse(text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    lastError_ = "Scene file is not a JSON object: " + path;
    Log::Write(lastError_);
    return false;
  }
  return true;
}

bool SceneLoader::Build(const std::string& sceneName) {
  lastError_.clear();
  // Scene names come from code and data only, but a name with a path in it never leaves the
  // scenes folder.
  if (sceneName.empty() || sceneName.find('/') != std::string::npos || sceneName.find("..") != std::string::npos) {
    lastError_ = "Bad scene name: " + sceneName;
    Log::Write(lastError_);
    return false;
  }
  const std::string folder = engine_.AssetsDir() + "/scenes/";
  // Each object with the file it comes from; the objects stay in their files' documents.
  std::vector<std::unique_ptr<nlohmann::json>> documents;
  // The pointers lead into the parsed documents. Nested includes make `documents` grow and move
  // its elements; the unique_ptr keeps each document at its address, so these pointers and the
  // reference `data` stay valid.
  std::vector<std::pair<std::string, const nlohmann::json*>> objects, templates;
  std::set<std::string> seen;
  std::function<bool(const std::string&, int)> gather = [&](const std::string& file, int depth) {
    // A file met again adds nothing and is no error: two includes may share a third, whose objects
    // are built once, and a circle of includes ends here.
    if (depth > MAX_INCLUDE_DEPTH || !seen.insert(file).second) return true;
    nlohmann::json& data = *documents.emplace_back(std::make_unique<nlohmann::json>());
    if (!ReadFile(folder + file, data)) return false;
    // Included files are gathered before the file's own entries, so their objects are created
    // first. An include gives the file name with its extension, unlike the scene name passed to
    // Build.
    if (auto it = data.find("include"); it != data.end() && it->is_array())
      for (auto& include : *it)
        if (!include.is_string() || include.get<std::string>().find('/') != std::string::npos ||
            !gather(include.get<std::string>(), depth + 1))
          return false;
    if (auto it = data.find("objects"); it != data.end() && it->is_array())
      for (auto& o : *it) objects.emplace_back(file, &o);
    if (auto it = data.find("templates"); it != data.end() && it->is_array())
      for (auto& t : *it) templates.emplace_back(file, &t);
    return true;
  };
  if (!gather(sceneName + ".json", 0)) return false;
  // The batch must be closed on failure too, so the loops below break out instead of returning.
  engine_.BeginBatch();
  bool ok = true;
  // Pass 0 builds the templates of all gathered files and pass 1 the objects, so the templates
  // exist before the first object's components are read.
  for (int pass = 0; pass < 2 && ok; ++pass) {
    const bool asTemplates = pass == 0;
    for (auto& [file, data] : asTemplates ? templates : objects) {
      // Set for each entry, because neighbouring entries may come from different files. It is
      // cleared after the loops so that a later BuildObjects call does not name an old file.
      currentFile_ = file;
      if (!BuildTopObject(*data, asTemplates)) {
        ok = false;
        break;
      }
    }
  }
  currentFile_.clear();
  engine_.EndBatch();
  return ok;
}

bool SceneLoader::BuildObjects(const nlohmann::json& objects, bool asTemplates) {
  if (!objects.is_array()) return false;
  for (auto& data : objects)
    if (!BuildTopObject(data, asTemplates)) return false;
  return true;
}

bool SceneLoader::BuildTopObject(const nlohmann::json& data, bool asTemplate) {
  if (asTemplate) {
    // Templates outlive scene switches; a scene opened again finds its templates kept.
    std::string name = json_read::Value<std::string>(data, "name", "");
    // Only named templates can be recognised; one without a name is built each time.
    if (!name.empty() && engine_.FindTemplate(name)) return true;
  }
  return BuildObject(data, nullptr, asTemplate);
}

// Creates the object, then its components, then its children, each child in a batch nested in its
// parent's. Children of a template are created as templates too. After a failure the object stays
// with what it has received so far.
bool SceneLoader::BuildObject(const nlohmann::json& data, SceneObject* parent, bool asTemplate) {
  using namespace json_read;
  if (!data.is_object()) {
    lastError_ = "Scene object is not a JSON object";
    Log::Write(lastError_);
    return false;
  }
  std::string name = Value<std::string>(data, "name", "Object");
  std::string tag = Value<std::string>(data, "tag", "Untagged");
  engine_.BeginBatch();
  SceneObject& object =
      asTemplate ? engine_.CreateTemplate(name, tag, parent) : engine_.CreateObject(name, tag, parent);
  object.SetActive(Value(data, "active", true));
  // Position and scale are set before the readers run, so these see the object in its place. Two
  // numbers are enough for either: z is then 0 for the position and 1 for the scale.
  object.SetLocalPosition(Vec3(data, "position", {}));
  object.SetScale(Vec3(data, "scale", {1, 1, 1}));
  if (Value(data, "survives", false)) engine_.DontDestroyOnLoad(object);
  bool ok = true;
  if (auto it = data.find("components"); it != data.end() && it->is_array()) {
    for (auto& component : *it) {
      // An entry that is not an object, or has no type, gets an empty type name and goes through
      // the same lookup.
      std::string type = component.is_object() ? Value<std::string>(component, "type", "") : "";
      auto reader = Readers().find(type);
      if (reader == Readers().end()) {
        lastError_ = "Unknown component type '" + type + "' on " +
                     (currentFile_.empty() ? "" : currentFile_ + ", element ") + name;
        Log::Write(lastError_);
        ok = false;
        break;
      }
      // Without this, a reason left by an earlier reader could appear in the error of one that
      // gives none.
      ReaderReason().clear();
      if (!reader->second(object, component)) {
        const std::string where = currentFile_.empty() ? name : currentFile_ + ", element " + name;
        lastError_ = "Bad " + type + " data in " + where + (ReaderReason().empty() ? "" : ": " + ReaderReason());
        Log::Write(lastError_);
        ok = false;
        break;
      }
    }
  }
  // Children are built only once all components of the parent were accepted.
  if (ok)
    if (auto it = data.find("children"); it != data.end() && it->is_array())
      for (auto& child : *it)
        if (!BuildObject(child, &object, asTemplate)) {
          ok = false;
          break;
        }
  engine_.EndBatch();
  return ok;
}

}  // namespace horde
