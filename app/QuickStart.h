#pragma once
// The desktop's quick start into a single-player match (`hidden-horde --single`): the saved
// army, or the built-in one when none is saved, against the computer.

namespace horde {

class Engine;

class QuickStart {
 public:
  /// Call with the menu scene loaded. False if the match cannot start.
  static bool SinglePlayer(Engine& engine);
};

}  // namespace horde
