/*
 * Loads the piece catalogue from a JSON data file and can locate that file from the running
 * program's own path. Read collects every matching component and reports an unusable or empty file
 * through problem; FindFile returns a path that can be passed to it.
 */
#include "rooms/protocol/PieceTable.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace horde::rooms {

std::optional<rules::PieceCatalog> PieceTable::Read(const std::string& path, std::string& problem) {
  std::ifstream file(path);
  const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
  if (!file || data.is_discarded() || !data.is_object()) {
    problem = "cannot read the piece templates " + path;
    return std::nullopt;
  }
  static const std::pair<const char*, rules::PieceKind> KINDS[] = {
      {"Zombie", rules::PieceKind::Zombie}, {"Bomb", rules::PieceKind::Bomb}, {"Flag", rules::PieceKind::Flag}};
  rules::PieceCatalog catalog;
  for (const auto& item : data.value("templates", nlohmann::json::array())) {
    // Entries of an unexpected shape are skipped rather than failing the whole file.
    if (!item.is_object() || !item.contains("components") || !item["components"].is_array()) continue;
    for (const auto& component : item["components"]) {
      if (!component.is_object()) continue;
      for (const auto& [type, kind] : KINDS) {
        if (component.value("type", "") != type) continue;
        // A missing rank or price counts as 0. A template with two matching components is added
        // once for each.
        catalog.Add({item.value("name", ""), kind, component.value("rank", 0), component.value("price", 0)});
      }
    }
  }
  if (catalog.Types().empty()) {
    problem = "no piece templates in " + path;
    return std::nullopt;
  }
  return catalog;
}

std::string PieceTable::FindFile() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // For /opt/game/bin/server this tries /opt/game/bin, /opt/game, /opt and then /, so the nearest
  // file wins.
  for (auto folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    for (const char* below : {"assets", "share/hidden-horde/assets"}) {
      const auto file = folder / below / "scenes" / "pieces.json";
      if (std::filesystem::is_regular_file(file, error)) return file.string();
    }
    // The root folder is its own parent, so without this stop the loop would not end.
    if (folder == folder.root_path()) break;
  }
  return {};
}

}  // namespace horde::rooms
