#pragma once
// A stand-in for the player of a desktop online match (`hidden-horde --online --autoplay`),
// for smoke tests that watch two real windows play: on the player's turn, once the board has
// come to rest and a pause has passed, it steps one of the player's zombies that may be
// selected to one of its tiles, along the path of any chosen move.

#include <cstdint>

namespace horde {

class Engine;

class AutoPlayer {
 public:
  /// Real seconds between the end of one move and the next.
  static constexpr double PAUSE_SECONDS = 0.6;

  /// Plays in `engine` from the next frame on, its choices drawn from its own generator.
  static void Install(Engine& engine, std::uint32_t seed);
};

}  // namespace horde
