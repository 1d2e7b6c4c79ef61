/*
 * Prepares the mode flag, the local army and the music, then switches to the match scene.
 */
#include "match/SinglePlayerStart.h"

#include "armies/SoldierManager.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioPlayer.h"
#include "presentation/GameView.h"
#include "presentation/Globals.h"
#include "presentation/SoundManager.h"

namespace horde {

namespace {

// The menu's fade into a match.
constexpr float START_FADE_SPEED = 2.0f;

}  // namespace

bool SinglePlayerStart::Begin(bool fade) {
  auto* soldiers = SoldierManager::Instance();
  if (!soldiers) return false;
  Globals::IS_SINGLE_PLAYER = true;
  // An army already on the board is kept; loading happens only when there is none.
  if (soldiers->LocalPlayerList().empty()) soldiers->LoadStrategy();
  if (auto* sounds = SoundManager::Instance())
    if (auto* music = sounds->Music()) {
      // The clip is set before Play so that the match track is the one started.
      music->clip = sounds->InGameMusic();
      music->Play();
    }
  if (fade)
    FadeToScene(MATCH_SCENE, GameView::transitionColor, START_FADE_SPEED);
  else
    LoadScene(MATCH_SCENE);
  return true;
}

}  // namespace horde
