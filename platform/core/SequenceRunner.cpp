/*
 * Drives chains of nested coroutines from frame to frame. Start and ResumeDue record the time and
 * frame, then Run resumes the innermost coroutine of an entry. Its awaitable reports back through
 * Running() to WaitFor, WaitFrame or Nest, which write to current_ what Run reads next. Ended
 * entries stay in entries_ until Compact, which Start and StopAll put off while a Run is in
 * progress.
 */
#include "platform/core/SequenceRunner.h"

#include <algorithm>

namespace horde {

namespace {
thread_local SequenceRunner* runningRunner = nullptr;
}

// Release empties the awaited Sequence, so its destructor cannot destroy the child a second time.
// The parent's handle is not needed: it already lies below the child on the stack.
void Sequence::await_suspend(std::coroutine_handle<>) { SequenceRunner::Running()->Nest(Release()); }

void WaitSeconds::await_suspend(std::coroutine_handle<>) const { SequenceRunner::Running()->WaitFor(seconds); }

void NextFrame::await_suspend(std::coroutine_handle<>) const { SequenceRunner::Running()->WaitFrame(); }

SequenceRunner* SequenceRunner::Running() { return runningRunner; }

SequenceRunner::~SequenceRunner() {
  // The entries hold bare coroutine handles, which free nothing by themselves.
  for (auto& entry : entries_) DestroyChain(*entry);
}

void SequenceRunner::Start(SceneObject* owner, Sequence sequence, double now, long frame) {
  if (!sequence.Valid()) return;
  auto entry = std::make_unique<Entry>();
  entry->owner = owner;
  entry->stack.push_back(sequence.Release());
  Entry& ref = *entry;
  // Listed before it runs, so a StopAll called from its first step finds it.
  entries_.push_back(std::move(entry));
  now_ = now;
  frame_ = frame;
  Run(ref);
  if (depth_ == 0) Compact();
}

void SequenceRunner::ResumeDue(double now, long frame) {
  now_ = now;
  frame_ = frame;
  // Sequences started during this pass first run when they are started; they are resumed
  // here only from the next frame on.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    // A sequence that suspended in frame 10 is not resumed before frame 11, even after
    // WaitSeconds(0).
    if (entry.stopped || entry.running || entry.stack.empty() || entry.suspendedFrame >= frame) continue;
    // The tolerance absorbs rounding in summed frame times: with wakeAt 3, a now of 2.9999999995
    // is due.
    const bool due = entry.wait == Wait::Frame || (entry.wait == Wait::Time && now >= entry.wakeAt - 1e-9);
    if (due) Run(entry);
  }
  Compact();
}

void SequenceRunner::Run(Entry& entry) {
  Entry* outer = current_;
  SequenceRunner* outerRunner = runningRunner;
  runningRunner = this;
  entry.running = true;
  ++depth_;
  while (!entry.stack.empty() && !entry.stopped) {
    current_ = &entry;
    entry.wait = Wait::None;
    // Copied, since Nest may reallocate the stack during resume.
    auto handle = entry.stack.back();
    handle.resume();
    if (handle.done()) {
      handle.destroy();
      entry.stack.pop_back();
      continue;  // the parent goes on in the same frame
    }
    if (entry.wait == Wait::Nested) continue;  // the child was pushed: run it now
    entry.suspendedFrame = frame_;
    break;
  }
  --depth_;
  entry.running = false;
  current_ = outer;
  runningRunner = outerRunner;
  if (entry.stopped) DestroyChain(entry);
}

void SequenceRunner::WaitFor(double seconds) {
  current_->wait = Wait::Time;
  // Counted from the frame's time: a wait of 2 begun at 5 ends at 7, but if that frame comes at
  // 7.01, the next such wait ends at 9.01.
  current_->wakeAt = now_ + seconds;
}

void SequenceRunner::WaitFrame() { current_->wait = Wait::Frame; }

void SequenceRunner::Nest(std::coroutine_handle<> child) {
  current_->wait = Wait::Nested;
  current_->stack.push_back(child);
}

void SequenceRunner::StopAll(const SceneObject* owner) {
  for (auto& entry : entries_) {
    if (entry->owner != owner || entry->stopped) continue;
    entry->stopped = true;
    // A chain that is running now is destroyed when control comes back to Run.
    if (!entry->running) DestroyChain(*entry);
  }
  if (depth_ == 0) Compact();
}

void SequenceRunner::DestroyChain(Entry& entry) {
  // Innermost first: a frame must not outlive the locals of its parent that it may use.
  while (!entry.stack.empty()) {
    entry.stack.back().destroy();
    entry.stack.pop_back();
  }
  entry.stopped = true;
}

void SequenceRunner::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->running && e->stack.empty(); });
}

int SequenceRunner::CountOf(const SceneObject* owner) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e->owner == owner && !e->stopped && !e->stack.empty();
  }));
}

int SequenceRunner::Count() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped && !e->stack.empty(); }));
}

double SequenceRunner::NextWakeTime() const {
  // Negative means no timed wait found yet; wake times 7.5 and 3 give 3.
  double best = -1;
  for (auto& e : entries_)
    if (!e->stopped && !e->stack.empty() && e->wait == Wait::Time && (best < 0 || e->wakeAt < best)) best = e->wakeAt;
  return best;
}

bool SequenceRunner::AnyWaitsForFrame() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const auto& e) { return !e->stopped && !e->stack.empty() && e->wait == Wait::Frame; });
}

}  // namespace horde
