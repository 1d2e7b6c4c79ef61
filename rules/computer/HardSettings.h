#pragma once
// How hard Hard thinks: a budget of playouts, so the same seed plays the same moves on every
// machine, the threads that share them out, and a time cap that exists only as a safety limit.

#include <thread>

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
  /// Threads the playouts run on (the searching thread among them). Only the speed depends
  /// on it: a seed and a budget give the same move at any count.
  int threads = 1;

  static constexpr int DEFAULT_PLAYOUTS = 7000;
  static constexpr int DEFAULT_DEPTH = 60;
  static constexpr int DEFAULT_TIME_CAP_MS = 1500;
  static constexpr int MAX_THREADS = 64;

  /// The default budget for `threads` threads: each thread beyond the first adds playouts,
  /// fewer than the first does, since the threads share the memory bus and the machine.
  static constexpr int DefaultPlayouts(int threads) {
    const int extra = threads > 1 ? (threads < MAX_THREADS ? threads : MAX_THREADS) - 1 : 0;
    return DEFAULT_PLAYOUTS + extra * PLAYOUTS_PER_EXTRA_THREAD;
  }
  static constexpr int PLAYOUTS_PER_EXTRA_THREAD = 700;

  /// All cores but one, so that the frames and the rest of the machine keep one: the default
  /// of the installation's "computerThreads".
  static int DefaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return cores > 2 ? (cores - 1 < MAX_THREADS ? cores - 1 : MAX_THREADS) : 1;
  }
};

}  // namespace horde::computer
