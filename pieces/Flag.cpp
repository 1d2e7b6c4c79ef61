/*
 * Records the flag's placement for the editor, plays its sound and matches its animation set to
 * its side.
 */
#include "pieces/Flag.h"

#include "pieces/PieceEditor.h"
#include "platform/Runtime.h"
#include "platform/render/Animator.h"
#include "presentation/GameView.h"
#include "presentation/SoundManager.h"

namespace horde {

void Flag::SoldierPlacedInEditMode(bool isSoundActivated) {
  PieceEditor::HasFlag = true;
  GameView::DisableButton("Btn_Flag");
  if (isSoundActivated) MakeNoise();
}

void Flag::MakeNoise() { SoundManager::PlayEffect(&SoundManager::flagBought); }

void Flag::FlipSide(bool) {
  // The base call comes first because the set is chosen from CurrentSide afterwards; without a
  // set, anim and originAnim are not changed here.
  PlayerSoldier::FlipSide(true);
  const auto& set = CurrentSide() == GameSide::RightSide ? redFlagAnimator : blueFlagAnimator;
  if (!set) return;
  if (anim) anim->SetAnimationSet(set);
  originAnim = set;
}

}  // namespace horde
