#include "board/Tile.h"

#include "board/BoardTags.h"
#include "match/GameManager.h"
#include "pieces/Flag.h"
#include "pieces/Zombie.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/Globals.h"

namespace horde {

void Tile::Soldier(PlayerSoldier* piece) { soldier = piece; }

Vector3 Tile::Position() const { return Object().Position(); }

// The sprite is taken at creation as well as before the first frame, so that a board built
// and used within one frame (tests, horde-sim) tints its tiles too.
void Tile::Awake() { spriteRenderer = Object().GetComponent<SpriteRenderer>(); }

void Tile::Start() { spriteRenderer = Object().GetComponent<SpriteRenderer>(); }

SpriteRenderer* Tile::Sprite() {
  if (!spriteRenderer) spriteRenderer = Object().GetComponent<SpriteRenderer>();
  return spriteRenderer.Get();
}

void Tile::ResetTile() {
  if (column <= BoardTags::LAST_HOME_COLUMN) {
    Object().SetTag(BoardTags::BUILD_TILE);
  } else if (column >= BoardTags::FIRST_ENEMY_COLUMN) {
    Object().SetTag(BoardTags::ENEMY_TILE);
  } else {
    Object().SetTag(BoardTags::TILE);
  }
  isReadyToStep = false;
  soldier.Reset();
  attackingZombie.Reset();
  UnColorTile();
}

void Tile::MarkTileInUse() { Object().SetTag(BoardTags::BUILD_TILE_FULL); }

void Tile::UnmarkTileInUse() { Object().SetTag(BoardTags::BUILD_TILE); }

bool Tile::IsMarked() const {
  auto* sprite = spriteRenderer.Get();
  return sprite && sprite->GetColor() == markColor;
}

void Tile::ColorTile() {
  if (auto* sprite = Sprite()) sprite->SetColor(markColor);
}

void Tile::UnColorTile() {
  if (auto* sprite = Sprite()) sprite->SetColor(defaultColor);
}

void Tile::MarkSoldierSide() {
  auto* sprite = Sprite();
  auto* piece = Soldier();
  if (!sprite || !piece || IsMarked()) return;
  sprite->SetColor(piece->CurrentSide() == GameSide::RightSide ? redColor : blueColor);
}

void Tile::ReadyToStep(Zombie& zombie, bool isPc) {
  isReadyToStep = true;
  if (!isPc) ColorTile();
  PlayerSoldier* piece = Soldier();
  if (piece && piece->CurrentSide() != zombie.CurrentSide()) {
    attackingZombie = &zombie;
  } else if (!piece) {
    soldier = &zombie;
  }
}

void Tile::UnReadyToStep(Zombie& zombie, bool isPc) {
  isReadyToStep = false;
  if (!isPc) UnColorTile();
  if (soldier.Is(&zombie)) soldier.Reset();
  attackingZombie.Reset();
}

void Tile::MakeStep() {
  if (!isReadyToStep) return;
  isReadyToStep = false;
  if (auto* attacker = dynamic_cast<Zombie*>(attackingZombie.Get())) {
    if (PlayerSoldier* enemy = Soldier()) attacker->GetCloser(*enemy);
    attackingZombie.Reset();
  } else if (auto* walker = dynamic_cast<Zombie*>(Soldier())) {
    walker->Walk(*this);
  }
  if (!Globals::IS_SINGLE_PLAYER) return;
  if (dynamic_cast<Flag*>(Soldier())) return;  // the capture of the flag ends the match
  if (auto* manager = GameManager::Instance()) manager->PassTurn();
}

void Tile::Press() {
  if (isReadyToStep && !Globals::IS_SINGLE_PLAYER) {
    PlayerSoldier* mover = attackingZombie ? attackingZombie.Get() : Soldier();
    if (auto* manager = GameManager::Instance(); manager && mover) manager->PassTurn(mover->CurrentTile(), this);
  }
  MakeStep();
}

void Tile::OnPointerDown(const PointerEvent&) { Press(); }

}  // namespace horde
