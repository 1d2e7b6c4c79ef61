/*
 * Lets the player buy, move and sell pieces on the board before a match, and loads stored armies
 * onto it. A shop button goes through SelectedSoldier, which keeps the button and shows the drag
 * image; Update then places the piece on the free tile that is clicked. Pieces already standing
 * are dragged through the press and drop signals connected in the constructor, and DropOn decides
 * between a move, a swap and a sale. While a shop button is held, pieces cannot be dragged.
 * Purchases and loaded armies are both judged against the army as it stands on the board.
 */
#include "menu/StrategyEditor.h"

#include <algorithm>

#include "armies/SavedStrategy.h"
#include "armies/SoldierManager.h"
#include "board/BoardTags.h"
#include "board/Tile.h"
#include "board/TileManager.h"
#include "menu/MenuLogic.h"
#include "menu/SoldierBtn.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/PieceSignals.h"
#include "pieces/PlayerSoldier.h"
#include "pieces/TemplateCatalog.h"
#include "pieces/Zombie.h"
#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widget.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"
#include "rules/ArmyCheck.h"

namespace horde {

namespace {

// The template of the flag that a stored army without one gets (the local player's flag).

Vector2 PointerWorld() {
  Engine& engine = CurrentEngine();
  return engine.GetCamera().ScreenToWorld(engine.GetInput().MousePosition());
}

// The object whose shape lies under `world`, leaving out `ignored` (a dragged piece).
SceneObject* HitAt(Vector2 world, const PlayerSoldier* ignored = nullptr) {
  Engine& engine = CurrentEngine();
  std::vector<PolygonCollider*> colliders = engine.Colliders();
  // The dragged piece lies under the pointer itself and could be hit in place of what it is
  // dropped on.
  if (ignored)
    std::erase_if(colliders, [&](PolygonCollider* collider) { return &collider->Object() == &ignored->Object(); });
  PolygonCollider* hit = engine.GetPhysics().OverlapPoint(world, colliders);
  return hit ? &hit->Object() : nullptr;
}

bool IsPieceTag(const std::string& tag) {
  return tag == BoardTags::ZOMBIE || tag == BoardTags::BOMB || tag == BoardTags::FLAG;
}

void SetSortingOrder(PlayerSoldier& piece, int order) {
  if (SpriteRenderer* sprite = piece.SpriteRendererOf()) sprite->SetSortingOrder(order);
}

Tile* FirstFreeBuildTile() {
  TileManager* board = TileManager::Instance();
  return board ? board->GetNextAvailableTile() : nullptr;
}

}  // namespace

// The handlers capture nothing and ask for Instance() on each signal, so they do not hold on to
// the editor that connected them. With no editor, `dragging` and `placed` keep the values they
// came with.
StrategyEditor::StrategyEditor() {
  WantHooks(HookUpdate);
  // A press on a piece starts its drag while the pieces are being edited; the drop moves,
  // swaps or sells it. The editor bound in the engine at that moment takes them.
  PieceSignals& signals = PieceSignals::Current();
  signals.pressed.Connect(&SIGNAL_OWNER, [](PlayerSoldier& soldier, bool& dragging) {
    StrategyEditor* editor = Instance();
    // Leaving before `dragging` is set means the press starts no drag, for example while a bought
    // piece waits to be placed.
    if (!editor || !editor->IsEditingPieces()) return;
    dragging = true;
    editor->PieceDragStarted(soldier);
  });
  signals.dropped.Connect(&SIGNAL_OWNER, [](PlayerSoldier& soldier, bool& placed) {
    if (StrategyEditor* editor = Instance()) placed = editor->ChangeSoldierPosition(soldier);
  });
}

void StrategyEditor::PlayerBtnPressed(SoldierBtn* button) { playerBtnPressed = button; }

// The editor's own sprite serves as the drag image. It stays off until a shop button is chosen.
void StrategyEditor::Start() {
  spriteRenderer = Object().GetComponent<SpriteRenderer>();
  if (SpriteRenderer* sprite = spriteRenderer.Get()) {
    sprite->SetSortingOrder(DRAG_IMAGE_SORTING_ORDER);
    sprite->SetEnabled(false);
  }
}

void StrategyEditor::Update() {
  if (!pendingNotice.empty()) {
    if (auto* globals = Globals::Instance())
      if (SceneObject* window = globals->StageObject("ErrorWindow")) {
        GameView::SetText("ErrorTxt", pendingNotice);
        window->SetActive(true);
      }
    // Cleared even when the scene has no error window, so a notice is tried for one frame only.
    pendingNotice.clear();
  }
  HandleEscape();
  Engine& engine = CurrentEngine();
  if (engine.GetInput().GetMouseButtonDown(0) && PlayerBtnPressed()) {
    SceneObject* hit = HitAt(PointerWorld());
    // The click that pressed the shop button lies over the interface and never places.
    const bool overInterface = engine.GetCanvas().IsPointerOverWidget(engine.GetInput().MousePosition());
    if (hit && hit->Tag() == BoardTags::BUILD_TILE && !overInterface && PlayerBtnPressed()) {
      if (Tile* tile = hit->GetComponent<Tile>()) {
        PlaceSoldier(*tile, *PlayerBtnPressed()->SoldierObject(), true);
        // Ends the purchase: another piece of the same kind needs a new press on its shop button.
        DisableDragSprite();
      }
    }
  }
  if (IsDragImageShown()) FollowMouse();
}

// Escape or the right mouse button gives up whatever is going on, be it a purchase not yet placed
// or a piece being dragged.
void StrategyEditor::HandleEscape() {
  const Input& input = CurrentEngine().GetInput();
  if (!input.GetKeyDown(Key::Escape) && !input.GetMouseButtonDown(1)) return;
  DisableDragSprite();
  if (PlayerSoldier* piece = dragged.Get()) piece->CancelEditDrag();
  dragged.Reset();
}

void StrategyEditor::SelectedSoldier(SoldierBtn& button) {
  const PlayerSoldier* soldier = button.SoldierObject();
  // Checked before anything changes, so a refused purchase leaves a previously chosen button as it
  // was.
  if (!soldier || !CanBuy(*soldier)) return;
  Log::Write(std::string("platform = ") + Device::PlatformName());
  PlayerBtnPressed(&button);
  EnableDragSprite(button.DragSprite());
  // A position the pointer does not take, so that FollowMouse brings the image to the pointer in
  // the first frame even if the mouse has not moved.
  lastPointer = {-1, -1};
  if (auto* board = TileManager::Instance()) board->MarkAvailableBuildTiles();
}

// `soldier` is the shop's template, not a piece on the board; SoldierManager places the piece from
// it. The price is charged here, so loading an army pays for its pieces in the same way as buying
// them, only without the sound.
void StrategyEditor::PlaceSoldier(Tile& tile, PlayerSoldier& soldier, bool isSoundActivated) {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return;
  soldier.SoldierPlacedInEditMode(isSoundActivated);
  soldiers->PlaceSoldier(tile, soldier, false);
  if (auto* menu = MenuLogic::Instance()) menu->BuySoldier(soldier.Price());
}

bool StrategyEditor::ChangeSoldierPosition(PlayerSoldier& soldier) {
  // The drag is over whatever the drop leads to, and a sale destroys the piece.
  dragged.Reset();
  return DropOn(soldier, HitAt(PointerWorld(), &soldier));
}

// Returns true only when the piece has got a new tile. A miss, a tile that cannot take it and a
// drop on the trash return false; the flag dropped there is not sold.
bool StrategyEditor::DropOn(PlayerSoldier& soldier, SceneObject* target) {
  Tile* from = soldier.CurrentTile();
  if (!target || !from) return false;
  const std::string& tag = target->Tag();
  if (tag == TRASH_TAG) {
    SellSoldier(soldier);
    return false;
  }
  // A drop on an occupied place can hit either the piece or the tile under it. Both cases lead to
  // `other`.
  PlayerSoldier* other = IsPieceTag(tag) ? target->GetComponent<PlayerSoldier>() : nullptr;
  Tile* tile = target->GetComponent<Tile>();
  if (tile && tag == BoardTags::BUILD_TILE_FULL) other = tile->Soldier();
  // Swaps the two pieces. Both tiles stay occupied, so their in-use marks are left alone. A piece
  // dropped on its own tile is no swap and ends in the false below.
  if (other && other != &soldier && other->CurrentTile()) {
    Tile* to = other->CurrentTile();
    // The drawing order follows the row a piece ends up in: a piece going from row 2 to row 5 gets
    // 6, and the one it displaces gets 3.
    SetSortingOrder(soldier, to->Row() + 1);
    SetSortingOrder(*other, from->Row() + 1);
    to->Soldier(&soldier);
    from->Soldier(other);
    soldier.CurrentTile(to);
    other->CurrentTile(from);
    // PlaceAtTile comes after both tiles have been exchanged, so each piece already knows its new
    // one.
    soldier.PlaceAtTile();
    other->PlaceAtTile();
    return true;
  }
  if (!tile || tag != BoardTags::BUILD_TILE) return false;
  SetSortingOrder(soldier, tile->Row() + 1);
  // The old tile is released completely before the piece takes the new one; otherwise it would
  // stay marked as in use with nobody on it.
  from->UnmarkTileInUse();
  from->Soldier(nullptr);
  soldier.CurrentTile(tile);
  tile->Soldier(&soldier);
  soldier.PlaceAtTile();
  tile->MarkTileInUse();
  return true;
}

bool StrategyEditor::SellSoldier(PlayerSoldier& soldier) {
  // The flag cannot be sold. The refusal comes before the tile, the list and the budget are
  // touched.
  if (dynamic_cast<Flag*>(&soldier)) return false;
  auto* soldiers = SoldierManager::Instance();
  if (Tile* tile = soldier.CurrentTile()) {
    tile->UnmarkTileInUse();
    tile->Soldier(nullptr);
  }
  // The list entry is removed together with the piece, so the army no longer refers to an object
  // that is being destroyed.
  if (soldiers)
    std::erase_if(soldiers->LocalPlayerList(), [&](const Ref<PlayerSoldier>& entry) { return entry.Is(&soldier); });
  if (auto* menu = MenuLogic::Instance()) menu->SellSoldier(soldier.Price());
  SoundManager::PlayEffect(&SoundManager::soldierSold);
  Destroy(soldier.Object());
  return true;
}

void StrategyEditor::EnableDragSprite(const std::string& sprite) {
  if (SpriteRenderer* renderer = spriteRenderer.Get()) {
    renderer->picture = sprite;
    renderer->SetEnabled(true);
  }
}

// Ends buying: hides the image, forgets the button and takes the marks off the free tiles.
// Forgetting the button is also what allows pieces to be dragged again.
void StrategyEditor::DisableDragSprite() {
  if (SpriteRenderer* renderer = spriteRenderer.Get()) renderer->SetEnabled(false);
  playerBtnPressed.Reset();
  if (auto* board = TileManager::Instance()) board->UnmarkAvailableBuildTiles();
}

bool StrategyEditor::IsDragImageShown() const {
  const SpriteRenderer* renderer = spriteRenderer.Get();
  return renderer && renderer->Enabled();
}

void StrategyEditor::FollowMouse() {
  const Vector2 pointer = CurrentEngine().GetInput().MousePosition();
  // The keyboard's cursor moves the image too; the pointer takes it back once it moves.
  if (pointer.x == lastPointer.x && pointer.y == lastPointer.y) return;
  lastPointer = pointer;
  const Vector2 world = PointerWorld();
  MoveDragImage(world.x, world.y);
}

void StrategyEditor::MoveDragImage(float x, float y) { Object().SetPosition({x, y, 0}); }

bool StrategyEditor::IsEditingPieces() const { return IsInEdit && !PlayerBtnPressed(); }

void StrategyEditor::PieceDragStarted(PlayerSoldier& soldier) { dragged = &soldier; }

// --- the army on the board -------------------------------------------------------------------

std::map<std::string, SoldierBtn*> StrategyEditor::ShopButtons() {
  // Keyed by the name of the template's object, which is the name PlaceArmy looks up for stored
  // pieces. If two buttons sell the same template, emplace keeps the first.
  std::map<std::string, SoldierBtn*> buttons;
  for (Widget* widget : CurrentEngine().Widgets()) {
    // A widget can still be listed after its destruction was requested, and its button should not
    // be used any more.
    if (widget->Object().IsDestroyRequested()) continue;
    auto* button = widget->Object().GetComponent<SoldierBtn>();
    if (button && button->SoldierObject()) buttons.emplace(button->SoldierObject()->Object().Name(), button);
  }
  return buttons;
}

rules::PieceCatalog StrategyEditor::Catalog() const {
  std::vector<const PlayerSoldier*> templates;
  for (auto& [name, button] : ShopButtons()) templates.push_back(button->SoldierObject());
  return TemplateCatalog::Of(templates);
}

rules::Army StrategyEditor::BoardArmy() {
  auto* soldiers = SoldierManager::Instance();
  return soldiers ? soldiers->LocalArmy() : rules::Army{};
}

// Tries the purchase on paper: the piece is added to the army at the first free tile and the whole
// army must pass the check. That tile serves the trial only; the player picks the real one. A full
// board means no purchase.
bool StrategyEditor::CanBuy(const PlayerSoldier& soldier) const {
  Tile* tile = FirstFreeBuildTile();
  if (!tile) return false;
  rules::Army army = BoardArmy();
  army.entries.push_back({tile->Row(), tile->Column(), soldier.PieceName()});
  return rules::CheckArmy(army, Catalog()).valid;
}

// Counts from the pieces on the board instead of adjusting the old totals, so it is right after
// any change. Names the catalog does not know are not counted.
void StrategyEditor::RefreshLimits() {
  const rules::PieceCatalog catalog = Catalog();
  int bombs = 0, sappers = 0;
  bool flag = false;
  for (const rules::ArmyEntry& entry : BoardArmy().entries) {
    const rules::PieceType* type = catalog.Find(entry.name);
    if (!type) continue;
    // The comparison adds 1 or 0.
    bombs += type->kind == rules::PieceKind::Bomb;
    sappers += type->kind == rules::PieceKind::Zombie && type->rank == Globals::RANK_OF_SAPPER;
    flag |= type->kind == rules::PieceKind::Flag;
  }
  NumOfBombs = bombs;
  NumOfSappers = sappers;
  HasFlag = flag;
  auto enable = [](const char* button, bool enabled) {
    if (enabled)
      GameView::EnableButton(button);
    else
      GameView::DisableButton(button);
  };
  // The button goes off once the limit is reached, not after it is passed.
  enable("Btn_Bomb", bombs < Globals::MAX_BOMBS);
  enable("Btn_Zombie9", sappers < Globals::MAX_SAPPERS);
  enable("Btn_Flag", !flag);
}

// Adds the army to what stands on the board and returns the entries the check left out. To replace
// the army instead, call ReplaceArmy, which clears the board first.
std::vector<std::string> StrategyEditor::PlaceArmy(const rules::Army& army) {
  std::vector<std::string> skipped;
  auto* board = TileManager::Instance();
  if (!board) return skipped;
  const auto buttons = ShopButtons();
  // The placement hooks count on from the board as it stands (zero when the menu opens, also
  // after a match in the same run).
  RefreshLimits();
  // The new entries are judged after the pieces that stand already. Those form a valid army,
  // so the check keeps every one of them and the entries after them are the ones to place.
  const rules::Army standing = BoardArmy();
  rules::Army judged = standing;
  judged.entries.insert(judged.entries.end(), army.entries.begin(), army.entries.end());
  const SavedStrategy::Accepted accepted = SavedStrategy::Accept(judged, Catalog(), FALLBACK_FLAG);
  // With 5 pieces standing and 10 entries accepted after them, this starts at index 5, so the
  // standing pieces are neither placed nor paid for again.
  for (std::size_t i = standing.entries.size(); i < accepted.army.entries.size(); ++i) {
    const rules::ArmyEntry& entry = accepted.army.entries[i];
    auto button = buttons.find(entry.name);
    Tile* tile = board->TileAt(entry.row, entry.column);
    if (button == buttons.end() || !tile || !button->second->SoldierObject()) continue;
    PlaceSoldier(*tile, *button->second->SoldierObject(), false);
  }
  RefreshLimits();
  return accepted.skipped;
}

std::vector<std::string> StrategyEditor::ReplaceArmy(const rules::Army& army) {
  DisableDragSprite();
  if (auto* soldiers = SoldierManager::Instance()) {
    // A copy of the list, so the walk does not depend on the army's own list, which is emptied
    // afterwards.
    std::vector<Ref<PlayerSoldier>> pieces = soldiers->LocalPlayerList();
    for (auto& entry : pieces) {
      PlayerSoldier* piece = entry.Get();
      if (!piece) continue;
      if (Tile* tile = piece->CurrentTile()) {
        tile->UnmarkTileInUse();
        tile->Soldier(nullptr);
      }
      Destroy(piece->Object());
    }
    // Emptied right away instead of waiting for the destroyed objects to go, so the list names
    // none of the old pieces when the new army is placed.
    soldiers->LocalPlayerList().clear();
  }
  // Has to come before PlaceArmy, which charges for each piece it places; resetting afterwards
  // would wipe out what the new army cost.
  if (auto* menu = MenuLogic::Instance()) menu->ResetBudget();
  return PlaceArmy(army);
}

}  // namespace horde
