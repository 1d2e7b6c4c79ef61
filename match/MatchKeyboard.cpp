#include "match/MatchKeyboard.h"

#include <cmath>
#include <limits>

#include "armies/SoldierManager.h"
#include "board/Tile.h"
#include "board/TileCanvas.h"
#include "board/TileManager.h"
#include "match/GameManager.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/Globals.h"

namespace horde {

namespace {

// Where the frame starts: the selected zombie, or else the first of the player's own.
Tile* FirstTile() {
  SoldierManager* soldiers = SoldierManager::Instance();
  if (!soldiers) return nullptr;
  if (Zombie* selected = soldiers->SelectedPlayer(); selected && selected->CurrentTile())
    return selected->CurrentTile();
  for (auto& piece : soldiers->LocalPlayerList())
    if (auto* zombie = dynamic_cast<Zombie*>(piece.Get()); zombie && zombie->CurrentTile())
      return zombie->CurrentTile();
  TileManager* board = TileManager::Instance();
  return board ? board->TileAt(0, 0) : nullptr;
}

}  // namespace

void MatchKeyboard::Start() {
  frame = Object().GetComponent<Image>();
  Hide();
}

void MatchKeyboard::Hide() {
  if (Image* image = frame.Get()) image->SetEnabled(false);
}

void MatchKeyboard::Update() {
  GameManager* manager = GameManager::Instance();
  if (!manager || manager->IsDecided()) return Hide();
  if (manager->IsPaused()) return;
  Engine& engine = CurrentEngine();
  const Input& input = engine.GetInput();
  const auto arrows = input.ArrowsDown();
  // An arrow brings the keys back to the board from the button that Tab gave the focus.
  if (!arrows.empty()) engine.GetCanvas().ClearKeyFocus();
  for (auto [dx, dy] : arrows) MoveCursor(dx, dy);
  if (input.GetKeyDown(Key::Enter)) Enter();
}

void MatchKeyboard::MoveCursor(int dx, int dy) {
  TileManager* board = TileManager::Instance();
  if (!board) return;
  Tile* from = cursorTile.Get();
  if (!from) {
    if (Tile* first = FirstTile()) PlaceCursorOn(*first);
    return;
  }
  // The neighbour that lies most nearly in the arrow's direction on the screen, so the keys
  // follow what the player sees on either side of a mirrored board.
  const Vector2 at = TileCentreOnCanvas(*from);
  Tile* best = nullptr;
  float bestAlong = std::numeric_limits<float>::lowest();
  for (auto [row, column] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    Tile* next = board->TileAt(from->Row() + row, from->Column() + column);
    if (!next) continue;
    const Vector2 to = TileCentreOnCanvas(*next);
    const float along = (to.x - at.x) * static_cast<float>(dx) + (to.y - at.y) * static_cast<float>(dy);
    if (along > 0 && along > bestAlong) {
      bestAlong = along;
      best = next;
    }
  }
  if (best) PlaceCursorOn(*best);
}

void MatchKeyboard::PlaceCursorOn(Tile& tile) {
  cursorTile = &tile;
  Image* image = frame.Get();
  if (!image) return;
  // The frame covers one tile whatever the window's scale.
  const Vector2 size = TileSizeOnCanvas(tile);
  image->rect.w = size.x;
  image->rect.h = size.y;
  const Vector2 centre = TileCentreOnCanvas(tile);
  image->SetCanvasPosition({centre.x - image->rect.w / 2, centre.y - image->rect.h / 2});
  image->SetEnabled(true);
}

void MatchKeyboard::Enter() {
  Tile* tile = cursorTile.Get();
  if (!tile) return;
  // The pointer's own path: the topmost contact shape at the tile's middle hears a press and
  // a release, so the keys can do exactly what a click does and nothing more.
  Engine& engine = CurrentEngine();
  const Vector3 at = tile->Position();
  PointerEvent click{engine.GetCamera().WorldToScreen({at.x, at.y}), {at.x, at.y}, 0};
  PolygonCollider* hit = engine.GetPhysics().OverlapPoint(click.world, engine.Colliders());
  if (!hit) return;
  // Destroys wait for the end of the frame, so the object outlives its own handlers.
  SceneObject& pressed = hit->Object();
  for (std::size_t i = 0; i < pressed.Components().size(); ++i)
    if (Component& component = *pressed.Components()[i]; component.IsActiveAndEnabled()) component.OnPointerDown(click);
  for (std::size_t i = 0; i < pressed.Components().size(); ++i)
    if (Component& component = *pressed.Components()[i]; component.IsActiveAndEnabled()) component.OnPointerUp(click);
}

}  // namespace horde
