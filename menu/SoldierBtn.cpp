/*
 * Labels a shop button with its template's price and rank, and names the picture to drag when a
 * purchase begins. Both jobs read the template through soldierObject and cope with its absence.
 */
#include "menu/SoldierBtn.h"

#include <vector>

#include "pieces/PlayerSoldier.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"

namespace horde {

namespace {
// Walks depth first and takes a child's own text before those beneath it; this order decides which
// label becomes the price and which the rank.
void CollectTexts(const SceneObject& object, std::vector<Text*>& out) {
  for (auto* child : object.Children()) {
    if (auto* text = child->GetComponent<Text>()) out.push_back(text);
    CollectTexts(*child, out);
  }
}
}  // namespace

std::string SoldierBtn::DragSprite() const {
  if (!dragSprite.empty()) return dragSprite;
  // The template's picture, read now: templates take their look after the buttons are read.
  const PlayerSoldier* soldier = soldierObject.Get();
  const SpriteRenderer* sprite = soldier ? soldier->Object().GetComponent<SpriteRenderer>() : nullptr;
  return sprite ? sprite->picture : std::string();
}

void SoldierBtn::Start() {
  const PlayerSoldier* soldier = soldierObject.Get();
  if (!soldier) {
    Log::Write("Shop button " + Object().Name() + " has no piece template");
    return;
  }
  std::vector<Text*> texts;
  CollectTexts(Object(), texts);
  // A button with fewer texts just goes without the missing label.
  if (texts.size() > 0) GameView::SetText(*texts[0], std::to_string(soldier->Price()));
  if (texts.size() > 1) GameView::SetText(*texts[1], std::to_string(soldier->Rank()));
}

}  // namespace horde
