// Reads and writes the room server's settings file: one JSON object whose keys are the fields
// of ServiceSettings (see rooms/horde-rooms.example.json). Absent keys keep their defaults;
// unknown keys are refused, so that a misspelt bound does not silently stay at its default.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "rooms/server/ServiceSettings.h"

namespace horde::rooms {

class SettingsFile {
 public:
  /// Reads path over the values already in settings. False with the reason in error.
  static bool Read(const std::string& path, ServiceSettings& settings, std::string& error);
  /// The same from a parsed object.
  static bool FromJson(const nlohmann::json& object, ServiceSettings& settings, std::string& error);
  /// Writes a new settings file with the defaults and freshly drawn keys, readable by its
  /// owner only. Refuses to overwrite an existing file.
  static bool CreateWithNewKeys(const std::string& path, std::string& error);
};

}  // namespace horde::rooms
