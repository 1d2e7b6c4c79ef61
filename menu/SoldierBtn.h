#pragma once
// A shop button of the edit screen: it sells copies of one piece template and shows the
// template's price and rank in its first two texts. The placement editor reads it when it is
// pressed; the saved army turns stored piece names back into templates through these buttons.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace horde {

class PlayerSoldier;

class SoldierBtn : public ComponentOf<SoldierBtn> {
 public:
  /// The template this button sells.
  Ref<PlayerSoldier> soldierObject;
  /// The picture that follows the pointer while the piece waits to be placed; empty for the
  /// template's own picture.
  std::string dragSprite;

  PlayerSoldier* SoldierObject() const { return soldierObject.Get(); }
  /// The drag image: `dragSprite`, else the template's own picture.
  std::string DragSprite() const;

  /// Writes the template's price and rank into the first two texts among the children.
  void Start() override;
};

}  // namespace horde
