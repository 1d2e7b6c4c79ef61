/*
 * Handles a zombie's selection, its walk and its approach to a piece it attacks. A press marks the
 * tiles it may step to, kept in tilesToStep until they are unmarked. Walk and GetCloser then set
 * `destination` and isWalking, and FixedUpdate glides the object there and ends the walk.
 * GetCloser also stores decidedFight and sets isInWar, which OnContactStart reads to play out the
 * outcome.
 */
#include "pieces/Zombie.h"

#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/Bomb.h"
#include "pieces/Flag.h"
#include "pieces/MatchEvents.h"
#include "pieces/PieceEditor.h"
#include "pieces/PieceSignals.h"
#include "platform/Runtime.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

void Zombie::SoldierPlacedInEditMode(bool isSoundActivated) {
  if (isSoundActivated) MakeNoise();
  if (rank != Globals::RANK_OF_SAPPER) return;
  PieceEditor::NumOfSappers += 1;
  if (PieceEditor::NumOfSappers == Globals::MAX_SAPPERS) GameView::DisableButton("Btn_Zombie9");
}

void Zombie::MakeNoise() { SoundManager::PlayEffect(&SoundManager::zombieBought); }

void Zombie::PlayState(const char* state) {
  if (anim) anim->Play(state);
}

// --- selection ------------------------------------------------------------------------------

bool Zombie::IsFightUndecided() const {
  Tile* tile = CurrentTile();
  TileManager* board = tile ? tile->Board() : nullptr;
  return board && board->Match().IsUnsettled(*tile);
}

const char* Zombie::SelectionRefusal() const {
  Tile* tile = CurrentTile();
  TileManager* board = tile ? tile->Board() : nullptr;
  // Null would mean the press is allowed, so a zombie without a board has to return a text.
  if (!board) return "no zombie on that tile";
  return board->Match().SelectionRefusal(*tile);
}

void Zombie::OnPointerDown(const PointerEvent& event) {
  // Comes first, so a press on a tile that is ready to be stepped on never changes the selection.
  if (PressCommon(event)) return;
  if (!CanBeSelected()) return;
  if (isGridMarked || isDying) {
    UnMarkAvailableTilesToStep();
    return;
  }
  PieceSignals& signals = PieceSignals::Current();
  signals.selecting.Raise(*this);
  MarkAvailableTilesToStep();
  signals.selected.Raise(*this);
}

void Zombie::MarkAvailableTilesToStep() {
  isGridMarked = true;
  Tile* tile = CurrentTile();
  TileManager* board = tile ? tile->Board() : nullptr;
  // Without a board the list is empty but present, so unmarking still clears isGridMarked.
  tilesToStep = board ? board->GetClosestTiles(*tile, *this) : std::vector<Tile*>{};
  for (Tile* target : *tilesToStep) target->ReadyToStep(*this, false);
}

void Zombie::UnMarkAvailableTilesToStep() {
  if (!tilesToStep) return;
  isGridMarked = false;
  for (Tile* target : *tilesToStep) target->UnReadyToStep(*this, false);
  // Dropping the list makes repeated calls harmless: Walk, GetCloser and Die all unmark without
  // checking.
  tilesToStep.reset();
}

// --- the step -------------------------------------------------------------------------------

namespace {

// The fight of a decided attack, with the ranks as the position compared them.
rules::Fight FightOf(const rules::Applied& decided) {
  rules::Fight fight;
  fight.result = decided.result;
  for (const rules::MoveEvent& event : decided.events) {
    // Other events carry no compared ranks; if several match, the last one holds.
    if (event.kind != rules::EventKind::Fight && event.kind != rules::EventKind::Bomb &&
        event.kind != rules::EventKind::Flag)
      continue;
    fight.attackerRank = event.piece.cell.Rank();
    fight.defenderRank = event.other.cell.Rank();
    fight.drawn = event.drawn;
  }
  return fight;
}

}  // namespace

bool Zombie::IsBackwardTo(const Tile& tile) const {
  Tile* here = CurrentTile();
  if (!here) return false;
  // For the left side at column 4, column 3 is backward and 5 is not. A step within the same
  // column is backward for neither side.
  return CurrentSide() == GameSide::LeftSide ? tile.Column() < here->Column() : tile.Column() > here->Column();
}

void Zombie::Walk(Tile& tile) {
  UnMarkAvailableTilesToStep();
  Tile* from = CurrentTile();
  if (IsBackwardTo(tile)) {
    isFlipped = true;
    FlipSide(false);
    PlaceAtTile();
  }
  PlayState("Walk");
  SoundManager::PlayEffect(&SoundManager::zombieWalk);
  // Reported before the tile changes, so event.piece still carries the tile it leaves: a step from
  // column 3 to 4 shows 3 there and 4 in toColumn.
  MatchEvents::Report(MatchEventKind::Step, Time().time, [&](MatchEvent& event) {
    event.piece = AsShownPiece();
    event.toRow = tile.Row();
    event.toColumn = tile.Column();
  });
  if (from) from->Soldier(nullptr);
  CurrentTile(&tile);
  if (spriteRenderer) spriteRenderer->SetSortingOrder(tile.Row() + 1);
  tile.Soldier(this);
  Vector3 at = tile.Position();
  // Read after any flip, so the glide ends at the mirrored offset.
  destination = {at.x + offset_x, at.y + offset_y};
  isWalking = true;
}

void Zombie::GetCloser(PlayerSoldier& enemy, const rules::Applied& decided) {
  UnMarkAvailableTilesToStep();
  Tile* enemyTile = enemy.CurrentTile();
  if (!enemyTile) return;
  decidedFight = FightOf(decided);
  // Set together with decidedFight before the report below, because ShownRank reads both when
  // AsShownPiece fills the event.
  showsDraw =
      decidedFight.drawn && enemyTile->Board() && enemyTile->Board()->Match().drawRule == rules::DrawRule::OnAnyAttack;
  MatchEvents::Report(MatchEventKind::Step, Time().time, [&](MatchEvent& event) {
    event.piece = AsShownPiece();
    event.other = enemy.AsShownPiece();
    event.toRow = enemyTile->Row();
    event.toColumn = enemyTile->Column();
  });
  // A fight is fought in the open.
  CoverSoldier();
  // Both are revealed before the attacker takes the enemy's tile: CoverSoldier places a piece at
  // its current tile, and would otherwise make the attacker jump there.
  enemy.CoverSoldier();
  auto* defender = dynamic_cast<Zombie*>(&enemy);
  if (IsBackwardTo(*enemyTile)) {
    isFlipped = true;
    if (defender) {
      // A standing defender has no arrival to turn it back in FixedUpdate; Kill does so if it
      // wins.
      defender->isFlipped = true;
      defender->FlipSide(false);
      defender->PlaceAtTile();
    }
    FlipSide(false);
    PlaceAtTile();
  }
  PlayState("Walk");
  SoundManager::PlayEffect(&SoundManager::zombieWalkShort);
  // As triggers the two shapes can overlap during the approach; OnContactStart makes them solid
  // again when the fight starts.
  if (playerCollider) playerCollider->SetTrigger(true);
  if (enemy.PlayerCollider()) enemy.PlayerCollider()->SetTrigger(true);
  if (Tile* from = CurrentTile()) from->Soldier(nullptr);
  // Unlike in Walk, the tile keeps the defender as its soldier, since OnContactStart recognises
  // the attacked piece by it.
  CurrentTile(enemyTile);
  Vector3 at = enemyTile->Position();
  destination = {at.x + offset_x, at.y + offset_y};
  isWalking = true;
  isInWar = true;
}

void Zombie::FixedUpdate() {
  if (!isWalking) return;
  navigationTime += static_cast<float>(Time().fixedDeltaTime);
  if (navigationTime > navigationUpdate) {
    Vector3 at = Object().Position();
    Vector2 here{at.x, at.y};
    Vector2 toGo = destination - here;
    float distance = toGo.Length();
    // The zombie covers one unit per second: with 0.04 s gathered and 0.5 units to go, it moves
    // 0.04 units. A remainder no longer than that snaps to the destination, which also avoids
    // dividing by zero.
    Vector2 next = distance <= navigationTime ? destination : here + toGo * (navigationTime / distance);
    Object().SetPosition({next.x, next.y, 0});
    navigationTime = 0;
  }
  Vector3 now = Object().Position();
  // A dying zombie may glide on but never arrives here; Die shows its step instead.
  if (Vector2::Distance({now.x, now.y}, destination) < ARRIVAL_DISTANCE && !isDying) {
    PlayState("Idle");
    isWalking = false;
    // The step has been shown: the zombie stands on its new tile (or at the piece it attacks).
    if (Tile* tile = CurrentTile(); tile && tile->Board())
      tile->Board()->Match().Show(rules::EventKind::Step, *tile, CurrentSide());
    // Undoes the turn of a backward step. That mirrors the offset again, so the zombie is placed
    // anew instead of staying at `destination`.
    if (isFlipped) {
      isFlipped = false;
      FlipSide(false);
      PlaceAtTile();
    }
  }
}

}  // namespace horde
