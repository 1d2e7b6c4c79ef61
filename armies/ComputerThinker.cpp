/*
 * Runs ChooseMove on a worker thread and passes the decision back through a State that both sides
 * own.
 */
#include "armies/ComputerThinker.h"

namespace horde {

ComputerThinker::~ComputerThinker() {
  if (worker_.joinable()) worker_.join();
}

void ComputerThinker::Start(const computer::PlayerView& view, const computer::ComputerPlayer& player,
                            std::uint64_t seed) {
  // A finished thread stays joinable, and assigning over a joinable std::thread would terminate
  // the program.
  if (worker_.joinable()) {
    if (Busy())
      worker_.detach();  // it holds its own state and copies; the answer is no longer wanted
    else
      worker_.join();
  }
  auto state = std::make_shared<State>();
  state_ = state;
  worker_ = std::thread([state, view, player, seed] {
    state->decision = player.ChooseMove(view, seed);
    // Set last, with release order, so whoever sees `done` through Ready also sees the whole
    // decision.
    state->done.store(true, std::memory_order_release);
  });
}

void ComputerThinker::Await() {
  if (worker_.joinable()) worker_.join();
}

computer::Decision ComputerThinker::Take() {
  Await();
  computer::Decision decision = state_ ? state_->decision : computer::Decision{};
  state_.reset();
  return decision;
}

}  // namespace horde
