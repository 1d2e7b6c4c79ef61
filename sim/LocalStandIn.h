#pragma once
// The local player of a simulated match: on its turn it presses one of its zombies that can
// move and then one of the tiles that light up, through the pointer path as a person would.
// Its choices come from its own generator, so they never shift the game's draws.

#include <cstdint>
#include <optional>
#include <random>

#include "core/GameSide.h"
#include "platform/core/Ref.h"
#include "rules/computer/HardSettings.h"
#include "rules/computer/PieceValues.h"

namespace horde {

class BotPlayer;
class HeadlessGame;
class Tile;
class Zombie;

/// How the stand-in chooses its step.
enum class StandInPlay {
  /// Any zombie that can move, then any of its tiles, all equally likely.
  Random,
  /// An attack if it has one, else a step toward the opponent's half, else any step; random
  /// among the steps of the best kind. Ends matches sooner than random play.
  Forward,
  /// A computer level choosing from what the local player knows of the position (the rules
  /// model's), then pressing as a person would: the levels play each other headless.
  Easy,
  Normal,
  Hard,
  /// A bot program (BotPlayer) chooses, told the position as the local player knows it once
  /// the board is at rest; the stand-in presses its zombie and tile.
  Bot,
};

class LocalStandIn {
 public:
  LocalStandIn(HeadlessGame& game, std::uint32_t seed, StandInPlay play = StandInPlay::Random,
               BotPlayer* bot = nullptr);

  /// On the local player's turn, presses a zombie and one of its tiles (running the frames the
  /// presses take). False when it is not the local turn or the presses were not taken; the
  /// caller then runs a frame itself.
  bool TryMove();
  /// The side has a zombie that can step.
  bool SideCanMove(GameSide side) const;

  /// How a Hard stand-in thinks: as the installation's Hard computer unless changed.
  computer::HardSettings hardSettings;

 private:
  struct Choice {
    Ref<Zombie> zombie;
    Ref<Tile> tile;
  };
  /// The zombie and tile to press, or none when no local zombie can move.
  bool Choose(GameSide local, Choice& choice);
  /// The same for a level stand-in; none also while a fight is still being shown, since the
  /// level's move may lead onto its tile.
  bool ChooseByLevel(GameSide local, Choice& choice);

  HeadlessGame& game_;
  std::mt19937 random_;
  StandInPlay play_;
  BotPlayer* bot_;
  std::optional<computer::PieceValues> values_;
};

}  // namespace horde
