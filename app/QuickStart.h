#pragma once
// The desktop's quick starts into a match: single player against the computer
// (`hidden-horde --single`) or online (`--online`), with the saved army, or the built-in one
// (from memory, stored nowhere) when no playable army is saved.

namespace horde {

class Engine;

class QuickStart {
 public:
  /// Call with the menu scene loaded. False if the match cannot start.
  static bool SinglePlayer(Engine& engine);
  /// The online start the menu makes (`hidden-horde --online`): the saved or built-in army,
  /// the status window, connecting and pairing. Call with the menu scene started.
  static bool Online(Engine& engine);
};

}  // namespace horde
