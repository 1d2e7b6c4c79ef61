/*
 * Registers one factory per piece type with the scene loader. Each factory adds the component to
 * the scene object and fills it from the template's JSON through ReadPiece, with defaults for
 * absent keys. Zombies and bombs need nothing more, while a flag also loads two animation sets and
 * fails without them.
 */
#include "pieces/PieceComponents.h"

#include <nlohmann/json.hpp>

#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/Zombie.h"
#include "platform/core/SceneObject.h"
#include "platform/render/AnimationSet.h"
#include "platform/scene/JsonRead.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

namespace horde {

namespace {

// The data every kind of piece takes from its template.
void ReadPiece(PlayerSoldier& piece, const nlohmann::json& data) {
  // Read as int and then narrowed, so a template's rank has to fit in 16 bits.
  piece.rank = static_cast<std::int16_t>(json_read::Value<int>(data, "rank", 0));
  piece.price = json_read::Value<int>(data, "price", 0);
  piece.offset_x = json_read::Value<float>(data, "offsetX", 0);
  piece.offset_y = json_read::Value<float>(data, "offsetY", 0);
  piece.soldierName = json_read::Value<std::string>(data, "soldierName", "");
  piece.description = json_read::Value<std::string>(data, "description", "");
  piece.specialAbilityDescription = json_read::Value<std::string>(data, "specialAbilityDescription", "");
}

template <class T>
void RegisterPiece(const char* type) {
  // The lambda captures nothing; the piece class is fixed by the template argument, so a new kind
  // without extra data needs just one more call below.
  SceneLoader::Register(type, [](SceneObject& object, const nlohmann::json& data) {
    ReadPiece(object.AddComponent<T>(), data);
    return true;
  });
}

}  // namespace

void RegisterPieceComponents() {
  RegisterPiece<Zombie>("Zombie");
  RegisterPiece<Bomb>("Bomb");
  // Registered by hand because RegisterPiece has no place for the extra sets or for reporting a
  // failure.
  SceneLoader::Register("Flag", [](SceneObject& object, const nlohmann::json& data) {
    auto& flag = object.AddComponent<Flag>();
    ReadPiece(flag, data);
    std::string blue = json_read::Value<std::string>(data, "blueFlagAnimator", "");
    std::string red = json_read::Value<std::string>(data, "redFlagAnimator", "");
    flag.blueFlagAnimator = AnimationSet::Load(blue);
    flag.redFlagAnimator = AnimationSet::Load(red);
    // Both sets are required, since FlipSide may pick either one. The component has already been
    // added to the object when this returns false.
    if (!flag.blueFlagAnimator || !flag.redFlagAnimator) {
      Log::Write("Flag " + object.Name() + ": needs the animation sets blueFlagAnimator and redFlagAnimator");
      return false;
    }
    return true;
  });
}

}  // namespace horde
