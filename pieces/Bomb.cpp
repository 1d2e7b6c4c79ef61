#include "pieces/Bomb.h"

#include "board/Tile.h"
#include "board/TileManager.h"
#include "pieces/PieceEditor.h"
#include "pieces/PieceSignals.h"
#include "platform/Runtime.h"
#include "platform/render/Animator.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

void Bomb::SoldierPlacedInEditMode(bool isSoundActivated) {
  PieceEditor::NumOfBombs += 1;
  if (PieceEditor::NumOfBombs == Globals::MAX_BOMBS) GameView::DisableButton("Btn_Bomb");
  if (isSoundActivated) MakeNoise();
}

void Bomb::MakeNoise() { SoundManager::PlayEffect(&SoundManager::bombBought); }

Sequence Bomb::Explode(bool isExplode) {
  if (isExplode) {
    if (anim) anim->Play("Explode");
    SoundManager::PlayEffect(&SoundManager::bombExplode);
    co_await WaitSeconds(EXPLOSION_SECONDS);
  } else {
    SoundManager::PlayEffect(&SoundManager::bombBought);
  }
  if (Tile* tile = CurrentTile(); tile && tile->Board()) tile->Board()->Match().ShowLeaving(CurrentSide());
  PieceSignals& signals = PieceSignals::Current();
  signals.leftBoard.Raise(*this);
  signals.armiesChanged.Raise();
  Destroy(Object());
  // The tile reads as empty at once, not only once the destroy has happened at the end of
  // the frame; a sapper that takes the tile sets itself after this.
  if (Tile* tile = CurrentTile()) {
    if (tile->Soldier() == this) tile->Soldier(nullptr);
    // The explosion has been shown: the tile is free to step on.
    if (TileManager* board = tile->Board()) board->Match().Settle(*tile);
  }
  CurrentTile(nullptr);
}

}  // namespace horde
