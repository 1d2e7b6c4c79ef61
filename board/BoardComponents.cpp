/*
 * Registers one callback per component name with the scene loader. A callback gets the scene
 * object and its JSON, attaches the component and returns true, or returns false with nothing
 * attached.
 */
#include "board/BoardComponents.h"

#include <nlohmann/json.hpp>

#include "board/Tile.h"
#include "board/TileManager.h"
#include "core/GameConstants.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

namespace horde {

void RegisterBoardComponents() {
  SceneLoader::Register("Tile", [](SceneObject& object, const nlohmann::json& data) {
    // A missing coordinate reads as -1 and so fails the range check.
    int row = json_read::Value<int>(data, "row", -1);
    int column = json_read::Value<int>(data, "column", -1);
    // Checked as int before narrowing to 16 bits, where 65537 would wrap to row 1.
    if (row < 0 || row >= GameConstants::ROWS || column < 0 || column >= GameConstants::COLUMNS) {
      Log::Write("Tile " + object.Name() + ": row and column must lie on the 9 x 12 board");
      return false;
    }
    auto& tile = object.AddComponent<Tile>();
    tile.row = static_cast<std::int16_t>(row);
    tile.column = static_cast<std::int16_t>(column);
    return true;
  });
  SceneLoader::Register("TileManager", [](SceneObject& object, const nlohmann::json&) {
    object.AddComponent<TileManager>();
    return true;
  });
}

}  // namespace horde
