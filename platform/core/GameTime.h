#pragma once
// Game time as the frame loop sees it: scaled time for rules and waits, the time scale that
// freezes both at 0, and the fixed step of the contact and movement simulation.

namespace horde {

struct GameTime {
  /// Seconds of scaled game time since the engine started.
  double time = 0;
  /// Scaled seconds of the current frame.
  double deltaTime = 0;
  /// Real seconds since the engine started (fades run on this, so they work while frozen).
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  /// 1 is normal speed, 0 freezes waits, fixed steps and movement.
  double timeScale = 1;
  /// Duration of one fixed step in game time.
  double fixedDeltaTime = 0.02;
  long frameCount = 0;
  long fixedStepCount = 0;
};

}  // namespace horde
