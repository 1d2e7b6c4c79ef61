#pragma once
// The desktop's quick start into a single-player match (`hidden-horde --single`): the saved
// army, or the built-in one (from memory, stored nowhere) when no playable army is saved,
// against the computer.

namespace horde {

class Engine;

class QuickStart {
 public:
  /// Call with the menu scene loaded. False if the match cannot start.
  static bool SinglePlayer(Engine& engine);
};

}  // namespace horde
