#pragma once
// A single-player match started without the menu: the board and managers of the menu scene
// are already loaded; the saved army is placed if the board holds none, and the match scene
// opens. horde-sim and the desktop's quick start use it until the menu starts matches.

namespace horde {

class SinglePlayerStart {
 public:
  /// Name of the match scene.
  static constexpr const char* MATCH_SCENE = "Game_Scene";

  /// Marks the match as single player, places the saved strategy when the local army is
  /// empty, starts the match music and switches to the match scene at the end of this frame
  /// (with the menu's colour fade if `fade`). False, with nothing changed, when no board and
  /// army managers are loaded.
  static bool Begin(bool fade = false);
};

}  // namespace horde
