#pragma once
// How hard Hard thinks: a budget of playouts, so the same seed plays the same moves on every
// machine, and a time cap that exists only as a safety limit.

namespace horde::computer {

struct HardSettings {
  /// Playouts per decision. The default takes about a quarter of a second on one core of the
  /// development machine, its slowest decisions under a third (docs/benchmarks.md).
  int playouts = DEFAULT_PLAYOUTS;
  /// Moves each playout plays ahead before it judges the position.
  int depth = DEFAULT_DEPTH;
  /// Milliseconds after which a search stops with what it has; 0 for no cap. Only a safety
  /// limit: a cut search is reported so that the caller can log it.
  int timeCapMs = DEFAULT_TIME_CAP_MS;

  static constexpr int DEFAULT_PLAYOUTS = 7000;
  static constexpr int DEFAULT_DEPTH = 60;
  static constexpr int DEFAULT_TIME_CAP_MS = 1500;
};

}  // namespace horde::computer
