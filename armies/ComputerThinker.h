#pragma once
// Hard's search on a worker thread, so that the match scene keeps drawing while the computer
// thinks. The search works on its own copies of the view and the computer player and touches
// nothing of the game; the frame loop asks each frame whether it is done and takes its move.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "rules/computer/ComputerPlayer.h"
#include "rules/computer/Decision.h"
#include "rules/computer/PlayerView.h"

namespace horde {

class ComputerThinker {
 public:
  ComputerThinker() = default;
  ComputerThinker(const ComputerThinker&) = delete;
  ComputerThinker& operator=(const ComputerThinker&) = delete;
  /// Waits for a search that is still running (its time cap bounds the wait).
  ~ComputerThinker();

  /// Starts a search of `view` with `seed` (drawn on the main thread). A search still running
  /// is left to finish on its own and its answer is dropped: starting never waits.
  void Start(const computer::PlayerView& view, const computer::ComputerPlayer& player, std::uint64_t seed);
  /// A search was started and is still running.
  bool Busy() const { return state_ && !state_->done.load(std::memory_order_acquire); }
  /// A search has finished and its decision waits to be taken.
  bool Ready() const { return state_ && state_->done.load(std::memory_order_acquire); }
  /// Blocks until the running search is done: for headless runners only, never the window.
  void Await();
  /// The finished search's decision; the thinker is idle again afterwards. Only when Ready().
  computer::Decision Take();

 private:
  // Shared with the thread, so that a search left to finish on its own still has somewhere
  // to put its answer.
  struct State {
    std::atomic<bool> done{false};
    computer::Decision decision;
  };
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace horde
