#pragma once
// The one holder of everything audible: the music player, the effects player and the game's
// clips. It has no logic: callers take a player and a clip and tell the player what to do.

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace horde {

class AudioPlayer;

class SoundManager : public SingletonOf<SoundManager> {
 public:
  Ref<AudioPlayer> music;
  Ref<AudioPlayer> sfx;
  std::string buttonPress = "buttonPress";
  std::string singlePlayerWin = "singlePlayerWin";
  std::string singlePlayerLose = "singlePlayerLose";
  std::string zombieBought = "zombieBought";
  std::string bombBought = "bombBought";
  std::string flagBought = "flagBought";
  std::string bombExplode = "bombExplode";
  std::string soldierSold = "soldierSold";
  std::string zombieWalk = "zombieWalk";
  std::string zombieWalkShort = "zombieWalkShort";
  std::string zombieDie = "zombieDie";
  std::string zombieAttack = "zombieAttack";
  std::string zombieCancelBomb = "zombieCancelBomb";
  std::string clockTickOne = "clockTickOne";
  std::string clockTickTwo = "clockTickTwo";
  std::string description = "description";
  std::string copycat = "copycat";
  std::string explode = "explode";
  std::string inGameMusic = "inGameMusic";

  /// Survives scene switches; takes the first audio player of its object as music, the
  /// second as effects.
  void Awake() override;

  AudioPlayer* Music() const { return music.Get(); }
  AudioPlayer* SFX() const { return sfx.Get(); }
  const std::string& ButtonPress() const { return buttonPress; }
  const std::string& SinglePlayerWin() const { return singlePlayerWin; }
  const std::string& SinglePlayerLose() const { return singlePlayerLose; }
  const std::string& ZombieBought() const { return zombieBought; }
  const std::string& BombBought() const { return bombBought; }
  const std::string& FlagBought() const { return flagBought; }
  const std::string& BombExplode() const { return bombExplode; }
  const std::string& SoldierSold() const { return soldierSold; }
  const std::string& ZombieWalk() const { return zombieWalk; }
  const std::string& ZombieWalkShort() const { return zombieWalkShort; }
  const std::string& ZombieDie() const { return zombieDie; }
  const std::string& ZombieAttack() const { return zombieAttack; }
  const std::string& ZombieCancelBomb() const { return zombieCancelBomb; }
  const std::string& ClockTickOne() const { return clockTickOne; }
  const std::string& ClockTickTwo() const { return clockTickTwo; }
  const std::string& Description() const { return description; }
  const std::string& Copycat() const { return copycat; }
  const std::string& Explode() const { return explode; }
  const std::string& InGameMusic() const { return inGameMusic; }

  /// Plays the clip named by `clip` (one of the fields above, e.g. &SoundManager::zombieWalk)
  /// once on the effects player of the shared instance; nothing when there is none.
  static void PlayEffect(std::string SoundManager::*clip);
};

}  // namespace horde
