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
  /// Until the menu and the match's own screens take over their buttons, the desktop wires the
  /// few that make a match playable: "SingleBtn" and quit in the menu, play again and back
  /// to the menu in the match's result window. Each plays the button sound first.
  static void WireButtons(Engine& engine);
};

}  // namespace horde
